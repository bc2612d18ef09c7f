// The update banner: a small window in the launcher's top-right corner that shows what the updater does and
// offers its actions. It reads only the controller's status and the launcher's theme and fonts.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/update_controller.h"
#include "launcher_kit/update_job.h"
#include "launcher_kit/update_journal.h"
#include "launcher_kit/utf8.h"

namespace lumo::update {

namespace {

// The message beginnings translated apart from the names or numbers that follow them.
constexpr const char* kUpdateMessagePrefixes[] = {
    "The latest release does not include ",
    "The server answered ",
    "Cannot write the update file ",
    "Cannot write ",
    "Cannot read ",
    "Could not start the program (",
    "The release response is missing ",
    "The release response has an invalid ",
    "The release tag is not a semantic version: ",
    "The update archive contains an unsafe path (",
    "The update archive contains a protected path: ",
    "The update archive contains the same path twice: ",
    "The update archive contains a symbolic link: ",
    "The update does not contain ",
    "The update staging folder contains an unsafe path (",
    "The update staging folder contains a protected path: ",
    "The updater requires an invalid file: ",
    "The update is missing ",
    kInstallationDiskFullMessage,
    kIncompleteInstallationDiskFullMessage,
};

// The leading blank belongs to the sentence, so cutting it off leaves the message before it
// without a trailing blank.
constexpr std::string_view kAppImageSentence = " The previous AppImage could not be restored.";

std::string Translate(const std::string& text) { return Tr(text.c_str()); }

ImVec4 WithAlpha(ImVec4 color, float alpha) {
  color.w = alpha;
  return color;
}

// A button as wide as the content, in the accent colours.
bool BannerButton(const char* label, float width, float height, const Theme& theme) {
  // The accent darkened by 15 percent and fully opaque, shown while the button is held down.
  const ImVec4 held(theme.accent.x * 0.85f, theme.accent.y * 0.85f, theme.accent.z * 0.85f, 1.0f);
  ImGui::PushStyleColor(ImGuiCol_Button, theme.accent);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme.accent_hovered);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, held);
  ImGui::PushStyleColor(ImGuiCol_Text, theme.on_accent);
  const bool pressed = ImGui::Button(Tr(label), ImVec2(width, height));
  // Must match the four colours pushed above, or the rest of the window would be drawn with the
  // wrong ones.
  ImGui::PopStyleColor(4);
  return pressed;
}

}  // namespace

// Tries the most specific reading first: the whole message, a known sentence with a bracketed
// reason, a message with the AppImage sentence at its end, and last a known beginning. A message
// that fits none of them comes back unchanged.
std::string LocalizeUpdateMessage(const std::string& message) {
  const std::string whole = Translate(message);
  // A translation equal to the input is taken as no translation, and the search goes on.
  if (whole != message) return whole;
  // An update the helper did not apply, with its reason in brackets, or an earlier update left unsettled, with
  // what stands in the way.
  constexpr std::string_view kSentences[] = {kNotAppliedMessage, kNotAppliedUnsettledMessage, kLostBackupsMessage,
                                             kForeignBackupMessage};
  for (const std::string_view sentence : kSentences) {
    // The three extra characters are the blank and the two brackets; being longer than that
    // guarantees a reason of at least one character.
    if (message.size() > sentence.size() + 3 && message.compare(0, sentence.size(), sentence) == 0 &&
        message.compare(sentence.size(), 2, " (") == 0 && message.back() == ')') {
      // For a sentence of 10 characters followed by " (abc)" the message has 16, so this takes 3
      // characters from position 12: "abc".
      const std::string reason = message.substr(sentence.size() + 2, message.size() - sentence.size() - 3);
      // The reason may itself be a composed message, so it goes through the same steps. The
      // recursion ends because the text gets shorter each time.
      return Translate(std::string(sentence)) + " (" + LocalizeUpdateMessage(reason) + ")";
    }
  }
  if (message.size() > kAppImageSentence.size() &&
      message.compare(message.size() - kAppImageSentence.size(), kAppImageSentence.size(), kAppImageSentence) == 0) {
    // The part before the suffix is localized by itself, since it can take any of the other forms.
    return LocalizeUpdateMessage(message.substr(0, message.size() - kAppImageSentence.size())) +
           Translate(std::string(kAppImageSentence));
  }
  std::string_view prefix;
  for (const char* entry : kUpdateMessagePrefixes) {
    const std::string_view candidate(entry);
    // The longest match wins whatever the order of the table: "Cannot write the update file x"
    // matches "Cannot write " too, but must not be split there.
    if (message.compare(0, candidate.size(), candidate) == 0 && candidate.size() > prefix.size()) prefix = candidate;
  }
  if (prefix.empty()) return message;
  std::string tail = message.substr(prefix.size());
  // After a beginning that ends in a bracket, the text up to the closing ")." is a reason with a
  // possible translation of its own. In "Could not start the program (not found)." that is "not
  // found". Other tails are names or numbers and stay as they are.
  if (prefix.back() == '(' && tail.size() > 2 && tail.compare(tail.size() - 2, 2, ").") == 0) {
    tail = Translate(tail.substr(0, tail.size() - 2)) + ").";
  }
  return Translate(std::string(prefix)) + tail;
}

// The limit counts bytes, not characters, and the dots are included in it.
std::string BannerText(std::string_view text) {
  if (text.size() <= kMaxBannerTextBytes) return std::string(text);
  constexpr std::string_view kEllipsis = "...";
  const size_t room = kMaxBannerTextBytes - kEllipsis.size();
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    NextCodePoint(text, i);
    // NextCodePoint has moved i past a whole character, and end remembers the last such position
    // that still fits. With room for 7 bytes, a three-byte character starting at 6 would end at 9
    // and is left out, so no character is cut in half.
    if (i > room) break;
    end = i;
  }
  return std::string(text.substr(0, end)) + std::string(kEllipsis);
}

bool UpdateStatus::BannerVisible() const {
  switch (state) {
    case UpdateState::Checking:
      // A check that the user did not ask for stays out of sight; its outcome can still show the
      // banner through the states below.
      return userInitiated;
    case UpdateState::Available:
    case UpdateState::Downloading:
    case UpdateState::Verifying:
    case UpdateState::Ready:
    case UpdateState::Error:
      return true;
    default:
      return false;
  }
}

float UpdateBannerWidth(float viewportWidth, float scale) {
  // The upper bound is applied last. At scale 1 a viewport 800 wide gives 336, one of 500 is
  // raised from 210 to 260, and one of 1280 is lowered from 537.6 to 400.
  return std::min(std::max(260.0f * scale, 0.42f * viewportWidth), 400.0f * scale);
}

std::string DownloadingText(float progress) {
  // A negative value stands for progress that cannot be given as a percentage.
  if (progress < 0.0f) return Tr("Downloading update");
  // Rounds to the nearest whole percent: 0.456 becomes 46. Values above 1 are shown as 100.
  const int percent = static_cast<int>(std::floor(std::min(progress, 1.0f) * 100.0f + 0.5f));
  return Tr("Downloading update ") + std::to_string(percent) + "%";
}

// Draws one frame of the banner and returns the action pressed in it: 0 for none, 1 to update, 2
// to retry, 3 to restart. Starting that action is left to the caller; only the release notes link
// acts from here. It must run between ImGui's NewFrame and Render.
int UpdateStatus::DrawUpdateBanner(const Theme& theme, const Fonts& fonts) const {
  if (!BannerVisible()) return 0;
  const float base = fonts.base_size > 0.0f ? fonts.base_size : 18.0f;
  ImFont* regular = fonts.body;
  ImFont* bold = fonts.bold ? fonts.bold : regular;

  kit::PushFont(regular, base);
  // Sizes below are written for the base font and follow its actual size: a 27 pixel font over a
  // base of 18 gives 1.5. The lower bound keeps the banner from shrinking past three quarters.
  const float s = std::max(ImGui::GetFontSize() / base, 0.75f);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float w = UpdateBannerWidth(viewport->Size.x, s);
  // The strip at the top in which the banner is centred, assuming a height of 104 units. At scale
  // 1 a viewport 1080 high gives 140 and an offset of 18; one 720 high gives 104.4, and the offset
  // is held at 8.
  const float band = std::clamp(viewport->Size.y * 0.145f, 88.0f * s, 140.0f * s);
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x - w - 22.0f * s,
                                 viewport->Pos.y + std::max(8.0f * s, (band - 104.0f * s) / 2.0f)));
  // Equal minimum and maximum fix the width, while the height is left free for the automatic
  // resize to fit the text.
  ImGui::SetNextWindowSizeConstraints(ImVec2(w, 0.0f), ImVec2(w, FLT_MAX));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14.0f * s, 8.0f * s));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10.0f * s);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f * s);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 7.0f * s);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f * s, 2.0f * s));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, WithAlpha(theme.panel, 0.96f));
  ImGui::PushStyleColor(ImGuiCol_Border, WithAlpha(theme.accent, 0.55f));
  ImGui::PushStyleColor(ImGuiCol_Text, theme.text);

  int result = 0;
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                      ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                                      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##lumo_update_banner", nullptr, kFlags)) {
    const char* title = "";
    switch (state) {
      case UpdateState::Checking: title = "Checking for updates"; break;
      case UpdateState::Available: title = "Update available"; break;
      case UpdateState::Downloading: title = "Downloading update"; break;
      case UpdateState::Verifying: title = "Verifying update"; break;
      case UpdateState::Ready: title = "Update ready"; break;
      // Only the error state gets here, because BannerVisible has turned away the other states not
      // listed.
      default: title = checkError ? "Update check failed" : "Update failed"; break;
    }
    kit::PushFont(bold, 16.0f * s);
    ImGui::TextUnformatted(Tr(title));
    kit::PopFont();

    if (state == UpdateState::Available && !releasePageUrl.empty()) {
      kit::PushFont(regular, 11.5f * s);
      const char* link = Tr("Release notes");
      const float link_width = ImGui::CalcTextSize(link).x;
      // Places the link against the right padding on the title's line; the lower bound stops a
      // long translation from starting left of the window's own padding.
      ImGui::SameLine(std::max(ImGui::GetWindowWidth() - 14.0f * s - link_width, 14.0f * s));
      ImGui::PushStyleColor(ImGuiCol_Text, theme.accent);
      ImGui::TextUnformatted(link);
      ImGui::PopStyleColor();
      // Plain text has no link behaviour, so the cursor and the click are taken from the item just
      // drawn. Both queries must follow it directly.
      if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      if (ImGui::IsItemClicked()) OpenWithShell(releasePageUrl);
      kit::PopFont();
    }

    // The window width less the padding of 14 units on both sides.
    const float content = w - 28.0f * s;
    kit::PushFont(regular, 13.0f * s);
    ImGui::PushStyleColor(ImGuiCol_Text, theme.text_dim);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + content);
    const auto space = [s] { ImGui::Dummy(ImVec2(0.0f, 4.0f * s)); };
    switch (state) {
      case UpdateState::Checking:
        kit::WrappedText(Tr("Contacting the release service..."));
        break;
      case UpdateState::Available:
        kit::WrappedText((Tr("Version ") + BannerText(newVersionText) + Tr(" is available")).c_str());
        kit::WrappedText((Tr("You are using ") + BannerText(currentVersionText)).c_str());
        space();
        if (helperAvailable) {
          if (BannerButton("UPDATE NOW", content, 28.0f * s, theme)) result = 1;
        } else {
          // The temporary string made by BannerText lives until the end of this full expression,
          // so its pointer stays valid during the call.
          kit::WrappedText(helperMessage.empty() ? Tr("Automatic installation is not available.")
                                                       : BannerText(LocalizeUpdateMessage(helperMessage)).c_str());
        }
        break;
      case UpdateState::Downloading:
        kit::WrappedText(DownloadingText(progress).c_str());
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, theme.accent);
        // The clamp draws an unknown, negative progress as an empty bar; the text above it then
        // shows no percentage.
        ImGui::ProgressBar(std::clamp(progress, 0.0f, 1.0f), ImVec2(content, 6.0f * s), "");
        ImGui::PopStyleColor();
        break;
      case UpdateState::Verifying:
        kit::WrappedText(Tr("Checking the download and preparing the files."));
        break;
      case UpdateState::Ready:
        kit::WrappedText(
            (Tr("Version ") + BannerText(newVersionText) + Tr(" is ready. The launcher will restart.")).c_str());
        space();
        if (BannerButton("RESTART TO UPDATE", content, 28.0f * s, theme)) result = 3;
        break;
      default:
        // A failed check gets a fixed hint in place of the stored message, which is shown only for
        // a failed update.
        kit::WrappedText(checkError ? Tr("Check your connection and try again.")
                                          : BannerText(LocalizeUpdateMessage(message)).c_str());
        if (retryOffered) {
          space();
          if (BannerButton("RETRY", content, 28.0f * s, theme)) result = 2;
        }
        break;
    }
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    kit::PopFont();
  }
  // ImGui requires End even when Begin returned false, so it stands outside the block. The pops
  // after it match the three colours, five style variables and one font pushed before the window.
  ImGui::End();
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(5);
  kit::PopFont();
  return result;
}

}  // namespace lumo::update
