/*
 * Composes and shows the program's messages about reading and saving a set of files. The With*
 * functions only build text, appending a failure detail, a quoted path or a list of files already
 * saved. ShowSetRecovery, ShowSetReading and AskOverwriteChanged put text into a message box
 * titled kProgramTitle over owner.
 */
#include "platform/set_messages.h"

#include "platform/file_set_journal.h"
#include "platform/message_box.h"
#include "platform/shown_name.h"

namespace velk {

namespace {

void Show(std::string text, bool warn, QWidget* owner) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  ShowMessageBox(text, kMbOk | (warn ? kMbIconExclamation : kMbIconInformation), kProgramTitle, owner);
}

// "'A' was" or "'A' and 'B' were".
std::string QuotedWasWere(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> quoted;
  for (const std::filesystem::path& file : files) quoted.push_back(QuotedPath(file));
  return set_journal::NameList(quoted) + (files.size() == 1 ? " was" : " were");
}

}  // namespace

void ShowSetRecovery(const SetRecovery& recovered, QWidget* owner) {
  // An empty recovery shows nothing; the icon is a warning only when attention is set.
  if (!recovered.Empty()) Show(recovered.Text(), recovered.attention, owner);
}

bool ShowSetReading(const SetRecovery& recovered, const std::string& notDone, QWidget* owner) {
  // A readable set shows any recovery notes and returns true. Otherwise notDone leads the recovery
  // text and the refusal, always as a warning, and the result is false.
  if (recovered.Readable()) {
    ShowSetRecovery(recovered, owner);
    return true;
  }
  // The extra newline comes only when there is recovery text to separate from the refusal.
  Show(notDone + "\n\n" + recovered.Text() + (recovered.Empty() ? "" : "\n") + recovered.Refusal(), true, owner);
  return false;
}

std::string WithSetFailure(const std::string& message, const SetFailure& failure) {
  const std::string detail = SetFailureText(failure);
  return detail.empty() ? message : message + "\n\n" + detail;
}

namespace {

std::string WithFileFailure(const std::string& message, SetFailure::Step step, const std::filesystem::path& file,
                            const std::string& reason) {
  if (reason.empty()) return message;
  SetFailure failure;
  failure.step = step;
  failure.file = file;
  failure.reason = reason;
  return WithSetFailure(message, failure);
}

}  // namespace

std::string WithWriteFailure(const std::string& message, const std::filesystem::path& file,
                             const std::string& reason) {
  return WithFileFailure(message, SetFailure::Step::kWrite, file, reason);
}

std::string WithPathLookedFor(const std::string& message, const std::filesystem::path& path) {
  return message + "\n" + QuotedPath(path);
}

std::string WithReadFailure(const std::string& missing, const std::string& unreadable,
                            const std::filesystem::path& file, const KnownRead& read) {
  // A missing file gets the path it was looked for at; any other failure appends the read's
  // reason, or nothing when it has none.
  if (read.Missing()) return WithPathLookedFor(missing, file);
  return WithFileFailure(unreadable, SetFailure::Step::kRead, file, read.Reason());
}

std::string WithChosenFileReadFailure(const std::string& unreadable, const std::filesystem::path& file,
                                      const KnownRead& read) {
  // The message names the file itself.
  if (read.Missing()) return "File " + QuotedPath(file) + " not found.";
  // missing is empty because the Missing case returned above.
  return WithReadFailure({}, unreadable, file, read);
}

std::string WithAlreadySaved(const std::string& message, const std::vector<std::filesystem::path>& saved) {
  if (saved.empty()) return message;
  return message + "\n" + QuotedWasWere(saved) + " already saved.";
}

bool AskOverwriteChanged(const std::vector<ChangedFile>& changed, QWidget* owner) {
  std::vector<std::filesystem::path> first, again;
  // For example, one file changed first and two changed again give "'A' was changed ... it. 'B'
  // and 'C' were changed again ... them. Replace them ...".
  for (const ChangedFile& c : changed) (c.again ? again : first).push_back(c.file);
  auto itThem = [](size_t n) { return n == 1 ? "it" : "them"; };
  std::string question;
  if (!first.empty())
    question = QuotedWasWere(first) + " changed by another program since VELK last read or saved " +
               itThem(first.size()) + ". ";
  if (!again.empty())
    question += QuotedWasWere(again) + " changed again by another program while VELK was saving " +
                itThem(again.size()) + ". ";
  question += "Replace " + std::string(itThem(changed.size())) + " with the Flightplan as it is in VELK?";
  // Only Yes returns true; the second button, No, is the default.
  return ShowMessageBox(question, kMbYesNo | kMbIconExclamation | kMbDefButton2, kProgramTitle,
                        owner) == kIdYes;
}

}  // namespace velk
