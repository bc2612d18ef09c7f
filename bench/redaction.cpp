// The bug-report redaction over texts of 16 KiB to 1 MiB: an ordinary log, and single lines made of one piece
// repeated that once cost time with the square of their length (runs of "/", "\", "%2F", "%5C", "-", "1@",
// ", a" inside a path, "%20"), a log in Japanese with names glued to its words and control bytes beside them,
// runs of combining marks and of control bytes, a log in European languages with their accented letters, JSON
// lines with escaped slashes and letters, and runs of JSON's escapes of letters and of backslashes before one. The
// goal: time in proportion to the text for every input, so each case's time per byte stays flat from 16 KiB to
// 1 MiB (a 1 MiB line is four times the longest log tail a report reads), and the whole package's 256 KiB of log
// well under a second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "src/reports/redaction_pass.h"

namespace {

const pugil::RedactionTerms& Terms() {
  static const pugil::RedactionTerms terms = [] {
    pugil::RedactionTerms t;
    t.user_names = {"jdoe"};
    t.computer_names = {"box7"};
    t.home_folders = {"/home/jdoe", "C:\\Users\\jdoe"};
    t.install_folders = {"/srv/games/pugilon", "D:\\Games\\Pugilon"};
    t.secrets = {"3f9a1c2b4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f8"};
    t.own_friend_codes = {"ABCD-EFGH"};
    t.player_names = {"BoxerAl"};
    return t;
  }();
  return terms;
}

std::string Repeated(const std::string& head, const std::string& piece, size_t bytes) {
  std::string out = head;
  while (out.size() < bytes) out += piece;
  return out;
}

// The lines in turn, until the text holds the bytes.
std::string Lines(const std::vector<std::string>& lines, size_t bytes) {
  std::string out;
  for (size_t k = 0; out.size() < bytes; ++k) out += lines[k % lines.size()];
  return out;
}

std::string LogText(size_t bytes) {
  static const std::vector<std::string> lines = {
      "[12:30:45.123] [core] [info] Pugilon port 0.4.0 started by jdoe on box7\n",
      "[12:30:45.130] [core] [info] Game data: /home/jdoe/games/pugilon/default.xex\n",
      "[12:30:46.001] [online] [info] Lobby ws://192.0.2.10:7000/lobby session=7f3a9c1d22 joined as BoxerAl\n",
      "[12:30:46.002] [online] [debug] token=3f9a1c2b4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708192a3b4c5d6e7f8\n",
      "[12:30:47.500] [gpu] [info] Vulkan 1.3.250.0 mesa 23.1.4.0 on C:\\Users\\jdoe\\AppData\\Local\\cache\n",
      "[12:30:48.000] [netplay] [info] peer 2001:db8::7 friend ABCD-EFGH ping 31 ms\n",
  };
  return Lines(lines, bytes);
}

// Words of Japanese, Chinese, Korean and Thai with the names glued to them, in capitals or with a control byte.
std::string ScriptsText(size_t bytes) {
  static const std::vector<std::string> lines = {
      "[12:30:45.123] [core] [info] ユーザーjdoeでログインしました。box7で起動\n",
      "[12:30:45.130] [core] [info] 用户JDOE登录失败：文件/home/jdoe/games/pugilon/default.xex\n",
      "[12:30:46.001] [online] [info] 사용자BoxerAl입니다 \x01jdoe セッションsession=7f3a9c1d22\n",
      "[12:30:47.500] [gpu] [info] ผู้ใช้jdoeเข้าสู่ระบบ Vulkan 1.3.250.0 IPは192.0.2.10です\n",
  };
  return Lines(lines, bytes);
}

// A log in European languages: accented words and names, composed as keyboards write them, beside URLs and
// addresses.
std::string AccentedText(size_t bytes) {
  static const std::vector<std::string> lines = {
      "[12:30:45.123] [core] [info] Démarrage de Pugilon par jdoe sur box7 : répertoire « Données de jeu » prêt\n",
      "[12:30:45.130] [core] [info] Spielstand für Jürgen Müller geöffnet, Größe 12 KB, Übertragung läuft\n",
      "[12:30:46.001] [online] [info] Lobby wss://lobby.example.net:443/lobby,contact=sam@example.com as BoxerAl\n",
      "[12:30:47.500] [netplay] [info] Người chơi Nguyễn Văn Đức đã vào phòng; ping 31 ms từ 192.0.2.10\n",
      "[12:30:48.000] [ui] [info] Παίκτης Μάικλ συνδέθηκε, Игрок Алёна вошла в лобби, ёлка и ещё\n",
  };
  return Lines(lines, bytes);
}

// Settings and messages as JSON writes them, their slashes escaped, beside the plain log's kinds of lines.
std::string JsonText(size_t bytes) {
  static const std::vector<std::string> lines = {
      "{\"time\":\"12:30:45.123\",\"save\":\"\\/home\\/jdoe\\/games\\/pugilon\\/slot1.sav\",\"user\":\"jdoe\"}\n",
      "{\"log\":\"\\u002Fhome\\u002Fmarta\\u002F.cache\\u002Fpugilon\",\"lobby\":\"wss:\\/\\/lobby.example.net\\/x\"}\n",
      "{\"cache\":\"C:\\\\Users\\\\jdoe\\\\AppData\\\\Local\",\"path\":\"\\/usr\\/lib\\/libvulkan.so.1\"}\n",
      "{\"api\":\"\\/api\\/v1\\/matches\",\"ping\":31,\"peer\":\"192.0.2.10:7000\",\"name\":\"BoxerAl\"}\n",
  };
  return Lines(lines, bytes);
}

// The same with names and words written with JSON's escapes of their letters, as a writer that escapes every letter
// beyond ASCII writes them.
std::string JsonLettersText(size_t bytes) {
  static const std::vector<std::string> lines = {
      "{\"time\":\"12:30:45.123\",\"msg\":\"D\\u00e9marrage par jd\\u006Fe sur box7 : r\\u00e9pertoire pr\\u00eat\"}\n",
      "{\"save\":\"\\/home\\/jd\\u006Fe\\/games\\/pugilon\\/slot1.sav\",\"by\":\"J\\u00fcrgen M\\u00fcller\"}\n",
      "{\"chat\":\"\\u4f60\\u597dB\\u006FxerAl\\uff01\\ud83d\\ude00\",\"peer\":\"192.0.2.10:7000\"}\n",
      "{\"ui\":\"\\u03a0\\u03b1\\u03af\\u03ba\\u03c4\\u03b7\\u03c2 \\u041c\\u0430\\u0439\\u043a\\u043b\",\"ping\":31}\n",
  };
  return Lines(lines, bytes);
}

enum Form { kLog, kSlashes, kBackslashes, kEncodedSlashes, kEncodedBackslashes, kHyphens, kAtSigns, kPathCommas,
            kEncodedBlanks, kScripts, kMarks, kControls, kAccented, kJson, kEscapedSlashes, kEncodedMarks,
            kJsonLetters, kEscapedLetters, kBackslashesBeforeALetter, kLineBreaks };

std::string Input(Form form, size_t bytes) {
  switch (form) {
    case kLog: return LogText(bytes);
    case kSlashes: return Repeated("", "/", bytes) + "home/jdoe/save.dat";
    case kBackslashes: return Repeated("C:", "\\", bytes) + "Users\\jdoe\\run.log";
    case kEncodedSlashes: return Repeated("", "%2F", bytes) + "home%2Fjdoe%2Fsave.dat";
    case kEncodedBackslashes: return Repeated("C%3A", "%5C", bytes) + "Users%5Cjdoe%5Crun.log";
    case kHyphens: return Repeated("", "-", bytes) + " pwd=hunter22";
    case kAtSigns: return Repeated("http://", "1@", bytes) + "x";
    case kPathCommas: return Repeated("D:\\x", ", a", bytes) + "/b.txt";
    case kEncodedBlanks: return Repeated("", "%20", bytes);
    case kScripts: return ScriptsText(bytes);
    case kMarks: return Repeated("jdoe", "\xCC\x81", bytes);
    case kControls: return Repeated("", "\x01", bytes) + "jdoe";
    case kAccented: return AccentedText(bytes);
    case kJson: return JsonText(bytes);
    case kEscapedSlashes: return Repeated("\"", "\\u002F", bytes) + "home\\u002Fjdoe\\u002Fsave.dat\"";
    case kEncodedMarks: return Repeated("u=jdoe", "%25CC%258A", bytes) + "&v=1";
    case kJsonLetters: return JsonLettersText(bytes);
    case kEscapedLetters: return Repeated("\"", "\\u4e2d", bytes) + "\\u006Adoe\"";
    case kBackslashesBeforeALetter: return Repeated("x", "\\", bytes) + "u006Adoe@example.com";
    case kLineBreaks: return Repeated("\"x", "\\n", bytes) + "jdoe password=x\\tsession=abcdefghij\"";
  }
  return std::string();
}

void BM_RedactLogText(benchmark::State& state) {
  const std::string text = Input(Form(state.range(0)), size_t(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(pugil::RedactLogText(text, Terms()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_RedactLogText)
    ->ArgNames({"form", "bytes"})
    ->ArgsProduct({{kLog, kSlashes, kBackslashes, kEncodedSlashes, kEncodedBackslashes, kHyphens, kAtSigns,
                    kPathCommas, kEncodedBlanks, kScripts, kMarks, kControls, kAccented, kJson, kEscapedSlashes, kEncodedMarks,
                    kJsonLetters, kEscapedLetters, kBackslashesBeforeALetter, kLineBreaks},
                   {16 << 10, 256 << 10, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
