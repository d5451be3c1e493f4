#pragma once
// Notices: what the core wants the user told, in plain pt-BR, for any front end to show.
//
//   Services::notices            the one queue of a running app (shared_ptr<Notices>)
//   notices->Post(kind, text)    the core adds one (file and storage code do this); the saved
//                                list's load marks its own (savedList) for the list screen
//   notices->All()               what is pending, oldest first; a front end shows them
//   notices->Take()              hands them over and empties the queue (show once)
//   notices->Revision()          grows on every Post, so a view can tell something new came
//
// Kinds (NoticeKind):
//   SaveFailed          a save, removal or import could not be written; the change stays in
//                       memory and the next successful write carries it ("Não foi possível
//                       salvar a promessa: <motivo>.")
//   FileKeptAside       a damaged file (save file or settings) was kept aside as a copy, named
//                       in the text; `file` holds the copy's path
//   FileUnreadable      a file exists but could not be read (permission, not a regular file,
//                       too large); it is left untouched and nothing is written over it
//   SettingRefused      a setting's value was out of range or of the wrong type and was not used
//   FolderInUse         another running copy of the app holds the data folder
//   Imported            an import finished (how many added, how many already there)
//   ImportRefused       an import was refused (damaged or not a saved list); nothing changed
//
// Errors (SaveFailed, FileUnreadable, FolderInUse, ImportRefused) want attention; the others
// are calm information. `IsError(kind)` tells which.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace promessas {

enum class NoticeKind {
    SaveFailed,
    FileKeptAside,
    FileUnreadable,
    SettingRefused,
    FolderInUse,
    Imported,
    ImportRefused,
};

// A stable name for each kind ("save-failed", "file-kept-aside", …), for bindings and logs.
const char* noticeKindName(NoticeKind kind);
bool IsError(NoticeKind kind);

struct UserNotice {
    NoticeKind kind;
    std::string text;  // pt-BR, one or two sentences, ready to show
    std::string file;  // the file concerned (the kept copy for FileKeptAside), may be empty
    bool savedList = false;  // about the saved promises' file: the list screen keeps telling of it
};

class Notices {
public:
    void Post(NoticeKind kind, std::string text, std::string file = {}, bool savedList = false) {
        pending_.push_back({kind, std::move(text), std::move(file), savedList});
        ++revision_;
    }
    const std::vector<UserNotice>& All() const { return pending_; }
    std::vector<UserNotice> Take() { return std::exchange(pending_, {}); }
    std::uint64_t Revision() const { return revision_; }

private:
    std::vector<UserNotice> pending_;
    std::uint64_t revision_ = 0;
};

}  // namespace promessas
