#pragma once

// Blob transfer of the Firebird layer (not for users of the layer).
#include "db/FbApi.h"

#include <QByteArray>

namespace fb::detail {

QByteArray readBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const ISC_QUAD &id,
                    Status &st);

// A new blob holding data. The server transliterates it from the connection character set when
// it is assigned to a text blob column.
ISC_QUAD createBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &data,
                    Status &st);

} // namespace fb::detail
