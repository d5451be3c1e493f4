/*
 * Turns a notice kind into its fixed text name and decides which kinds count as errors.
 */
#include "platform/notices.h"

namespace promessas {

const char* noticeKindName(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::SaveFailed: return "save-failed";
        case NoticeKind::FileKeptAside: return "file-kept-aside";
        case NoticeKind::FileUnreadable: return "file-unreadable";
        case NoticeKind::SettingRefused: return "setting-refused";
        case NoticeKind::FolderInUse: return "folder-in-use";
        case NoticeKind::Imported: return "imported";
        case NoticeKind::ImportRefused: return "import-refused";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, or by a
    // new kind added without a case above.
    return "unknown";
}

bool IsError(NoticeKind kind) {
    return kind == NoticeKind::SaveFailed || kind == NoticeKind::FileUnreadable || kind == NoticeKind::FolderInUse ||
           kind == NoticeKind::ImportRefused;
}

}  // namespace promessas
