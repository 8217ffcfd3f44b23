#pragma once

#include "encoding/text_encoding.h"
#include "files/work_progress.h"
#include "saving/file_stamp.h"

#include <QString>

#include <optional>

class TMemo;

// Replaces the file with exactly the editor's text, in `encoding` when given, else in the one
// the editor keeps, with its byte order mark if it has one (see FileReplacement: only a regular
// file or a new name, and never anything of the old file lost). Raises "Cannot create file
// <name>" when the file cannot be created or replaced, or the text holds a character its
// encoding cannot (naming the character where the encoding is not the document's own), and
// "Stream write error" when the writing fails; the old file then stays as it was, or if even
// putting it back failed, the report names where its old bytes are kept. Returns false, the old
// file untouched and no temporary file left, when `progress` stops it. `stamp`, when given,
// takes the file as it stands once written.
bool WriteTextFile(const QString &name, const TMemo &memo, const WorkProgress &progress = {},
                   std::optional<FileStamp> *stamp = nullptr,
                   const std::optional<TextEncoding> &encoding = std::nullopt);
