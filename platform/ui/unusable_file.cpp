#include "platform/ui/unusable_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"

namespace platform::ui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The file as it stands now, as far as it can be told without its own reader.
FileState currentState(const FileState& state, const Reread& reread) {
    if (reread) return reread(state.path);
    if (!hasEntry(state.path)) return FileState::absent(state.path);
    const auto bytes = readFile(state.path);
    if (!bytes) return FileState::failedRead(state.path, bytes.error());
    return FileState::read(state.path, *bytes);
}

// Why the file at a path can be replaced by no answer of the user's: a link that leads nowhere
// (a write through it can only fail); empty when nothing stands in the way.
QString whyNotReplaceable(const std::string& path) {
    const std::string resolved = resolveExisting(path);
    struct stat entry {};
    struct stat target {};
    if (::lstat(resolved.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return {};
    if (::stat(resolved.c_str(), &target) == 0) return {};
    std::error_code ec;
    const std::string leadsTo = std::filesystem::read_symlink(resolved, ec).string();
    return QStringLiteral("The file %1 cannot be replaced: it is a link to %2, which cannot be reached.")
        .arg(qs(path), ec ? QStringLiteral("nothing") : qs(leadsTo));
}

// The one box's question, No by default: Yes gives `current` confirming what the box showed,
// No nothing.
std::optional<WriteIntent> askYesNo(const QString& text, const QString& title, const WriteIntent& current,
                                    std::span<const FileChange> shown) {
    const Answer answer = msgBox(text, Buttons::YesNo, Icon::Exclamation, title, DefaultButton::Second);
    if (answer != Answer::Yes) return std::nullopt;
    return current.confirming(shown);
}

// "A", "A and B", "A, B and C".
QString joined(const std::vector<std::string>& names) {
    QString text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) text += k + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += qs(names[k]);
    }
    return text;
}

// Whether every part a refusal names is a record of the file.
bool onlyRecords(const Error& refused) {
    return !refused.changes.empty() &&
           std::all_of(refused.changes.begin(), refused.changes.end(),
                       [](const FileChange& c) { return c.kind == FileChange::Kind::Record; });
}

// The lines of a box over a save merged at the field: each field changed both in the file and
// in the window ("Brake Press, units: the file now holds psi, this window bar"), each record the
// one side removed and the other changed.
QString fieldLine(const FileChange& change) {
    if (change.kind == FileChange::Kind::Field)
        return QStringLiteral("%1, %2: the file now holds %3, this window %4")
            .arg(qs(change.name), qs(change.field), qs(change.nowText), qs(change.windowText));
    if (change.removed)
        return QStringLiteral("%1: another program removed it, the file no longer holds it")
            .arg(qs(change.name));
    return QStringLiteral("%1: %2").arg(qs(change.name), qs(change.why));
}

// The question over fields changed on both sides and records removed there that the window
// changed, or an empty text where the refusal names anything else.
QString fieldQuestion(const Error& refused) {
    const auto& changes = refused.changes;
    const auto isField = [](const FileChange& c) { return c.kind == FileChange::Kind::Field; };
    const auto isRemoved = [](const FileChange& c) {
        return c.kind == FileChange::Kind::Record && c.removed;
    };
    const bool merged = std::any_of(changes.begin(), changes.end(),
                                    [&](const FileChange& c) { return isField(c) || isRemoved(c); }) &&
                        std::all_of(changes.begin(), changes.end(), [](const FileChange& c) {
                            return c.kind == FileChange::Kind::Field || c.kind == FileChange::Kind::Record;
                        });
    if (!merged) return {};
    const QString path = qs(changes.front().path);
    if (changes.size() == 1 && isRemoved(changes.front()))
        return QStringLiteral(
                   "In the file %1, another program removed %2, which this window changed: the file no "
                   "longer holds it.\n\nWrite it back as this window holds it?")
            .arg(path, qs(changes.front().name));
    QString text =
        QStringLiteral("In the file %1, another program changed what this window changed too:\n").arg(path);
    for (const FileChange& change : changes) text += QStringLiteral("\n") + fieldLine(change);
    if (std::none_of(changes.begin(), changes.end(), isField))
        return text + (std::all_of(changes.begin(), changes.end(), isRemoved)
                           ? QStringLiteral("\n\nWrite them back as this window holds them?")
                           : QStringLiteral("\n\nWrite them as this window holds them?"));
    return text + (changes.size() == 1 ? QStringLiteral("\n\nWrite this window's value?")
                                       : QStringLiteral("\n\nWrite this window's values?"));
}

}  // namespace

namespace {

// The question over the file `state` stands for as it is `now` (read again through its own reader
// when `reread`), or an empty text where the write needs no box.
QString questionOver(const FileState& state, const FileState& now, const QString& replacement, bool reread) {
    const QString path = qs(state.path);
    const QString ask = QStringLiteral("\n\nReplace it with %1?").arg(replacement);
    if (now.isAbsent()) return {};
    if (now.isUnusable()) {
        QString text = QStringLiteral("The file %1 could not be read").arg(path);
        if (!now.reason.empty()) text += QStringLiteral(":\n") + qs(now.reason);
        return text + ask;
    }
    if (state.isUnusable()) {
        QString text = QStringLiteral("The file %1 could not be read when it was opened").arg(path);
        if (!state.reason.empty()) text += QStringLiteral(" (%1)").arg(qs(state.reason));
        return text + QStringLiteral(", and it may now hold what was saved since.") + ask;
    }
    // A file read in part that also changed since says both: a Yes covers both.
    const std::string change = changeSinceRead(state);
    const QString changedToo =
        change.empty() ? QString() : QStringLiteral(" It also %1.").arg(qs(change.substr(3)));
    if (state.isPartial())
        return QStringLiteral("The file %1 holds more than was read: %2.%3\n\nReplacing it loses that.")
                   .arg(path, qs(state.notKept), changedToo) +
               ask;
    if (now.isPartial() && reread)
        return QStringLiteral("The file %1 holds more than can be read: %2.%3\n\nReplacing it loses that.")
                   .arg(path, qs(now.notKept), changedToo) +
               ask;
    if (state.isAbsent()) return QStringLiteral("The file %1 is there, and it was not read.").arg(path) + ask;
    if (!change.empty()) return QStringLiteral("The file %1 %2.").arg(path, qs(change.substr(3))) + ask;
    return {};
}

}  // namespace

QString replaceQuestion(const FileState& state, const QString& replacement, const Reread& reread) {
    return questionOver(state, currentState(state, reread), replacement, static_cast<bool>(reread));
}

ReplaceQuestion replaceQuestionNow(const FileState& state, const QString& replacement, const Reread& reread) {
    ReplaceQuestion question;
    question.refusal = whyNotReplaceable(state.path);
    if (!question.refusal.isEmpty()) return question;
    const FileState now = currentState(state, reread);
    question.text = questionOver(state, now, replacement, static_cast<bool>(reread));
    if (!question.text.isEmpty()) question.shown = changesToAskAbout(state, now);
    return question;
}

std::optional<WriteIntent> askReplaceQuestion(const ReplaceQuestion& question, const QString& title) {
    if (!question.refusal.isEmpty()) {
        msgBox(question.refusal, Buttons::OkOnly, Icon::Exclamation, title);
        return std::nullopt;
    }
    // Nothing asked: the write stays the program's own and checks the version read when it is made.
    if (question.text.isEmpty()) return WriteIntent::Own;
    // Yes covers the file as the box showed it: a change made while the box was open is asked
    // about when the write finds it.
    return askYesNo(question.text, title, WriteIntent::Own, question.shown);
}

std::optional<WriteIntent> askToReplace(const FileState& state, const QString& replacement,
                                        const QString& title, const Reread& reread) {
    return askReplaceQuestion(replaceQuestionNow(state, replacement, reread), title);
}

namespace {

QString recordQuestion(const std::string& path, const std::string& records, const QString& replacement) {
    return QStringLiteral("In the file %1, %2 changed since it was read.\n\nReplace it with %3?")
        .arg(qs(path), qs(records), replacement);
}

}  // namespace

bool confirmReplaceRecord(const std::string& path, const std::string& records, const QString& replacement,
                          const QString& title) {
    return msgBox(recordQuestion(path, records, replacement), Buttons::YesNo, Icon::Exclamation, title,
                  DefaultButton::Second) == Answer::Yes;
}

std::optional<WriteIntent> askToReplaceRecord(const Error& refused, const std::string& records,
                                              const QString& replacement, const QString& title,
                                              const WriteIntent& current) {
    std::string path = refused.changes.empty() ? std::string() : refused.changes.front().path;
    return askYesNo(recordQuestion(path, records, replacement), title, current, refused.changes);
}

std::optional<WriteIntent> askToWriteIntoPartRead(const FileState& state, const QString& replacement,
                                                  const QString& title, const WriteIntent& current) {
    const QString text = QStringLiteral(
                             "The file %1 holds more than was read: %2. That stays in the file as it is.\n\n"
                             "Write %3 into it?")
                             .arg(qs(state.path), qs(state.notKept), replacement);
    const FileChange partRead{
        FileChange::Kind::PartRead, state.path, {}, 0, true, {}, false, 0, 0, state.notKept};
    return askYesNo(text, title, current, std::span(&partRead, 1));
}

std::optional<WriteIntent> askBeforeMerging(const FileState& state, const QString& replacement,
                                            const QString& title, const Reread& reread) {
    if (state.isUnusable()) return askToReplace(state, replacement, title, reread);
    if (state.isPartial()) return askToWriteIntoPartRead(state, replacement, title);
    return WriteIntent::Own;
}

std::optional<WriteIntent> askToReplace(const Error& refused, const QString& replacement,
                                        const QString& title, const WriteIntent& current) {
    QString text;
    if (const QString fields = fieldQuestion(refused); !fields.isEmpty()) {
        text = fields;
    } else if (onlyRecords(refused)) {
        // Every record changed meanwhile, by name.
        std::vector<std::string> names;
        for (const FileChange& change : refused.changes) names.push_back(change.name);
        text = QStringLiteral("In the file %1, %2 changed since it was read.\n\nReplace %3 with %4?")
                   .arg(qs(refused.changes.front().path), joined(names),
                        names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), replacement);
    } else {
        text = qs(refused.message) + QStringLiteral("\n\nReplace it with %1?").arg(replacement);
    }
    return askYesNo(text, title, current, refused.changes);
}

std::optional<Status> writeAsking(const std::function<Status(const WriteIntent&)>& write, const AskAgain& ask,
                                  const WriteIntent& first) {
    WriteIntent intent = first;
    for (;;) {
        Status status = write(intent);
        if (status || status.error().changes.empty() || !ask) return status;
        auto next = ask(status.error(), intent);
        if (!next) return std::nullopt;
        // An answer that confirms nothing new cannot make the next write go through.
        if (*next == intent) return status;
        intent = std::move(*next);
    }
}

std::optional<Status> writeAskingToReplace(const std::function<Status(const WriteIntent&)>& write,
                                           const QString& replacement, const QString& title,
                                           const WriteIntent& first) {
    return writeAsking(
        write,
        [&](const Error& refused, const WriteIntent& current) {
            return askToReplace(refused, replacement, title, current);
        },
        first);
}

}  // namespace platform::ui
