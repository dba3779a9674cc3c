// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace velmarin {

// Writes `bytes` to the file at `path` whole or not at all: into a new file
// beside it, put in its place only once all of it is on the disk, so that a
// failure leaves whatever file was there as it was and nothing beside it.
// Through a link, the file it names is replaced, with its mode kept. Returns
// an empty text, or why the file was not written, in words.
QString write_whole_file(const QString& path, const QByteArray& bytes);

}  // namespace velmarin
