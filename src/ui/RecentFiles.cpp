#include "ui/RecentFiles.h"

#include <glib.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMimeDatabase>
#include <QTimer>
#include <memory>

#include "platform/threads/WindowThread.h"

namespace {

// Long enough for the dialog's toolkit to have written the list on a busy machine.
constexpr int kWatchedMs = 10'000;

QString ListPath() { return QFile::decodeName(g_get_user_data_dir()) + "/recently-used.xbel"; }

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

struct BookmarksDeleter {
    void operator()(GBookmarkFile* list) const { g_bookmark_file_free(list); }
};

// The URI the desktop's list names a local file by.
GText UriOf(const QString& path)
{
    return GText(g_filename_to_uri(QFile::encodeName(path).constData(), nullptr, nullptr));
}

// Moves the answered name's entry to the written file; nothing when the list has no such entry
// or a file of the answered name exists after all. A list that cannot be read or written costs
// only this correction.
void MoveEntry(const QString& answered, const QString& written)
{
    if (QFileInfo::exists(answered)) return;
    const GText from = UriOf(answered);
    const GText to = UriOf(written);
    const QByteArray path = QFile::encodeName(ListPath());
    const std::unique_ptr<GBookmarkFile, BookmarksDeleter> list(g_bookmark_file_new());
    if (!from || !to || !g_bookmark_file_load_from_file(list.get(), path.constData(), nullptr) ||
        !g_bookmark_file_has_item(list.get(), from.get()))
        return;
    // A file recorded already under its own name keeps its entry; the wrong one goes.
    if (g_bookmark_file_has_item(list.get(), to.get())) {
        g_bookmark_file_remove_item(list.get(), from.get(), nullptr);
    } else {
        g_bookmark_file_move_item(list.get(), from.get(), to.get(), nullptr);
        const QString type = QMimeDatabase().mimeTypeForFile(written).name();
        g_bookmark_file_set_mime_type(list.get(), to.get(), type.toUtf8().constData());
    }
    g_bookmark_file_to_file(list.get(), path.constData(), nullptr);
}

}  // namespace

void CorrectRecentEntry(const QString& answered, const QString& written)
{
    platform::AssertWindowThread();
    if (answered == written) return;
    MoveEntry(answered, written);
    // The folder as well as the file: the list is replaced by a rename, and may not exist yet.
    auto* watcher = new QFileSystemWatcher({QFileInfo(ListPath()).absolutePath()});
    watcher->addPath(ListPath());
    const auto again = [watcher, answered, written] {
        MoveEntry(answered, written);
        watcher->addPath(ListPath());
    };
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, again);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, again);
    QTimer::singleShot(kWatchedMs, watcher, &QObject::deleteLater);
}
