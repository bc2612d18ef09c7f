// The system clipboard as text, behind one interface: SDL's clipboard for the program, an in-memory one for
// tests and for hosts without a display. A transfer opens the clipboard, moves text, and closes it again.
#pragma once

#include <string>
#include <vector>

namespace pugil::os {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual const char* name() const = 0;  // for logs
  virtual bool Open() = 0;               // false: the clipboard cannot be reached now (see LastError)
  virtual bool Close() = 0;
  virtual bool HasText() = 0;
  virtual bool GetText(std::string& text) = 0;  // UTF-8 as the system hands it over
  virtual bool SetText(const std::string& text) = 0;
  virtual std::string LastError() = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// SDL's clipboard; it needs SDL's video subsystem to be running.
class SdlClipboard : public Clipboard {
 public:
  const char* name() const override { return "sdl"; }
  bool Open() override;
  bool Close() override { return true; }
  bool HasText() override;
  bool GetText(std::string& text) override;
  bool SetText(const std::string& text) override;
  std::string LastError() override;
  void Sleep(int milliseconds) override;
};

// A clipboard in memory. Tests make it refuse a number of opens or transfers and read what happened.
class MemoryClipboard : public Clipboard {
 public:
  const char* name() const override { return "memory"; }
  bool Open() override;
  bool Close() override;
  bool HasText() override { return has_text; }
  bool GetText(std::string& text) override;
  bool SetText(const std::string& text) override;
  std::string LastError() override { return last_error; }
  void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }

  std::string text;
  bool has_text = false;
  int refuse_opens = 0;     // this many Open calls fail ("held by another program")
  bool refuse_get = false;
  bool refuse_set = false;
  bool is_open = false;
  int opens = 0;
  int closes = 0;
  std::vector<int> sleeps;
  std::string last_error;
};

}  // namespace pugil::os
