// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file.h"

#include "qstring.h"
#include "touchstone.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#else
#include <QSaveFile>
#endif

namespace velmarin {

#ifdef Q_OS_UNIX

// Replaces a file by way of a temporary one and returns an empty string or the reason it could
// not. On Unix the steps are system calls in a fixed order: resolve links, create the part file,
// copy the mode, write, fsync, close, rename. The target's name passes to the new bytes only in
// the last step. Elsewhere QSaveFile does this, with commit() as the switch.
QString write_whole_file(const QString& path, const QByteArray& bytes) {
    // Qt's own save file says "Unknown error" for a full disk: here every
    // failure keeps the system's own error, to be said in words.
    QByteArray target = QFile::encodeName(path);
    // realpath() fails for a file that does not exist yet, and the path is then used as given.
    if (char* resolved = realpath(target.constData(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    const qsizetype slash = target.lastIndexOf('/');
    // The part file shares the target's folder because rename() cannot cross file systems; a bare
    // "a.s2p" gives "./".
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray("./");
    const QByteArray name = target.mid(slash + 1);
    QByteArray part;
    int fd = -1;
    // O_EXCL refuses a name already taken, so the next number is tried; other errors end the
    // search at once.
    for (int n = 0; n < 100 && fd < 0; ++n) {
        part = folder + '.' + name + '.' + QByteArray::number(getpid()) + '-' + QByteArray::number(n) + ".part";
        fd = open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return qstring(why_not_written(errno));
    // The error comes in as an argument, read before close() and unlink() can change errno.
    const auto fail = [&](int error) {
        if (fd >= 0) close(fd);
        unlink(part.constData());
        return qstring(why_not_written(error));
    };
    // The mode of the file it replaces.
    struct stat old {};
    if (stat(target.constData(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        // write() may take fewer bytes than offered, so the loop goes on from where it stopped.
        done += n;
    }
    if (fsync(fd) != 0) return fail(errno);
    const int closed = close(fd);
    // Keeps fail() from closing the descriptor a second time.
    fd = -1;
    if (closed != 0) return fail(errno);
    if (rename(part.constData(), target.constData()) != 0) return fail(errno);
    return {};
}

#else

QString write_whole_file(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return {};
    return file.errorString() + QLatin1Char('.');
}

#endif

}  // namespace velmarin
