// The base of a windowed application: what the program entry builds, initialises, runs and destroys.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vela::ui {

class WindowedAppContext;

class WindowedApp {
 public:
  WindowedApp(const WindowedApp&) = delete;
  WindowedApp& operator=(const WindowedApp&) = delete;
  virtual ~WindowedApp();

  // Starts the application on the UI thread; false ends the program without running the message loop.
  virtual bool OnInitialize() = 0;
  // Called on the UI thread after the message loop ended, before the application is destroyed.
  virtual void OnDestroy() {}

  WindowedAppContext& app_context() const { return *app_context_; }
  const std::string& name() const { return name_; }
  const std::string& positional_usage() const { return positional_usage_; }
  const std::vector<std::string>& positional_option_names() const { return positional_option_names_; }
  const std::map<std::string, std::string>& positional_options() const { return positional_options_; }

  // Binds the positional words of the command line to the declared option names, in order: word i goes to name i.
  // Words beyond the names are dropped and names beyond the words get no value. Replaces the earlier values.
  void BindPositionalOptions(const std::vector<std::string>& words);

 protected:
  // The context is not owned; it outlives the application.
  WindowedApp(WindowedAppContext& app_context, std::string name, std::string positional_usage = {});

  void set_positional_option_names(std::vector<std::string> names) { positional_option_names_ = std::move(names); }

 private:
  WindowedAppContext* app_context_;
  std::string name_;
  std::string positional_usage_;
  std::vector<std::string> positional_option_names_;
  std::map<std::string, std::string> positional_options_;
};

}  // namespace vela::ui
