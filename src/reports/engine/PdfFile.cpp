/*
 * Writes a PDF as numbered objects followed by the cross-reference table and trailer. A caller
 * takes numbers from reserve(), passes each body to object() or stream(), and calls finish() last.
 * Those three copy their input into tasks for worker_, and the tasks do the compressing, buffering
 * and writing. Bytes gather in buffer_ and go to the file in large blocks, so a position in the
 * file is written_ plus the size of buffer_; the offsets noted that way fill the table at the end.
 */
#include "reports/engine/PdfFile.h"

#include "base/Errors.h"
#include "base/WholeFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace report {

namespace {

constexpr size_t FlushSize = 1 << 20;
constexpr int DeflateLevel = 1; // a report's pages are repetitive: level 1 already packs them well

void appendInt(std::string &out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

// PDF numbers allow no exponent, so the value is rounded to thousandths and printed by digits:
// -0.05 becomes -50 and then -0.05, while -0.0004 rounds to 0 and gets no minus sign. NaN and
// infinity are written as 0.
void AppendNumber(std::string &out, double value) {
    if (!std::isfinite(value))
        value = 0;
    // Far beyond any page; keeps the thousandths inside a long long.
    const double scaled = std::clamp(value, -1e12, 1e12) * 1000;
    long long thousandths = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    appendInt(out, thousandths / 1000);
    int fraction = int(thousandths % 1000);
    if (fraction == 0)
        return;
    char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                      char('0' + fraction % 10)};
    int n = 4;
    while (digits[n - 1] == '0')
        --n;
    out.append(digits, size_t(n));
}

// Hex digits of UTF-16 with the high byte first, after a byte order mark: the letter A adds 0041.
// Hex needs no escaping of brackets or backslashes.
void AppendTextString(std::string &out, const QString &text) {
    static const char hex[] = "0123456789ABCDEF";
    out += "<FEFF";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(u >> shift) & 0xF];
    }
    out += '>';
}

PdfFile::PdfFile(const QString &path) : path_(path), file_(path) {
    if (!file_.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file_.errorString()));
    compressor_.reset(libdeflate_alloc_compressor(DeflateLevel));
    if (!compressor_)
        throw FileError(QStringLiteral("Cannot write %1: no deflate stream").arg(path));
    buffer_.reserve(FlushSize + (64 << 10));
    put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

void PdfFile::FreeCompressor::operator()(libdeflate_compressor *c) const {
    libdeflate_free_compressor(c);
}

PdfFile::~PdfFile() = default;

// A number can be used in references before its object is written, but each one reserved must be
// written before finish(), or writeTrailer() throws.
int PdfFile::reserve() { return ++objects_; }

void PdfFile::object(int n, std::string_view body) {
    worker_.post([this, n, body = std::string(body)] { writeObject(n, body); });
}

void PdfFile::stream(int n, std::string_view dictionary, std::string_view data,
                     std::string_view filter) {
    worker_.post([this, n, dictionary = std::string(dictionary), data = std::string(data),
                  filter = std::string(filter)] { writeStream(n, dictionary, data, filter); });
}

void PdfFile::finish(int catalog, int info) {
    worker_.post(
        [this, objects = objects_, catalog, info] { writeTrailer(objects, catalog, info); });
    // The trailer and the last buffered bytes are written by the task, so the commit has to wait
    // for it.
    worker_.wait();
    CommitSaveFile(file_);
}

void PdfFile::put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= FlushSize)
        flush();
}

void PdfFile::flush() {
    if (buffer_.empty())
        return;
    if (file_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size()))
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path_, file_.errorString()));
    written_ += qint64(buffer_.size());
    buffer_.clear();
}

void PdfFile::beginObject(int n) {
    if (offsets_.size() < size_t(n))
        offsets_.resize(size_t(n), -1);
    // Taken before the object's first byte is appended: 1048600 bytes written and 200 buffered put
    // it at 1048800.
    offsets_[size_t(n - 1)] = written_ + qint64(buffer_.size());
    appendInt(buffer_, n);
    buffer_ += " 0 obj\n";
}

void PdfFile::writeObject(int n, std::string_view body) {
    beginObject(n);
    buffer_ += body;
    put("\nendobj\n");
}

// The result points into deflated_ and lasts until the next call.
std::string_view PdfFile::deflate(std::string_view data) {
    deflated_.resize(libdeflate_zlib_compress_bound(compressor_.get(), data.size()));
    const size_t size = libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(),
                                                 deflated_.data(), deflated_.size());
    if (size == 0)
        throw FileError(QStringLiteral("Cannot write %1: deflate failed").arg(path_));
    return {deflated_.data(), size};
}

void PdfFile::writeStream(int n, std::string_view dictionary, std::string_view data,
                          std::string_view filter) {
    // Compressed first, because the dictionary with its length stands before the data. A named
    // filter means the data is already encoded that way.
    const std::string_view bytes = filter.empty() ? deflate(data) : data;
    beginObject(n);
    buffer_ += "<< ";
    buffer_ += dictionary;
    buffer_ += " /Filter /";
    buffer_ += filter.empty() ? std::string_view("FlateDecode") : filter;
    buffer_ += " /Length ";
    appendInt(buffer_, qint64(bytes.size()));
    buffer_ += " >>\nstream\n";
    if (bytes.size() > FlushSize) {
        // The object's head must leave first, as the assignment below replaces the buffer's
        // content; put() then sees a full buffer and writes it out.
        flush();
        buffer_ = bytes; // large pictures and fonts go out at once below
    } else {
        buffer_ += bytes;
    }
    put("\nendstream\nendobj\n");
}

void PdfFile::writeTrailer(int objects, int catalog, int info) {
    if (offsets_.size() < size_t(objects))
        offsets_.resize(size_t(objects), -1);
    const qint64 xref = written_ + qint64(buffer_.size());
    buffer_ += "xref\n0 ";
    appendInt(buffer_, qint64(offsets_.size()) + 1);
    buffer_ += "\n0000000000 65535 f \n";
    for (qint64 offset : offsets_) {
        if (offset < 0)
            throw FileError(QStringLiteral("Cannot write %1: an object was left out").arg(path_));
        char line[] = "0000000000 00000 n \n";
        // Fills the ten digits from the right: 1234 becomes 0000001234. Each entry is exactly 20
        // bytes, since readers find an entry by its number times 20.
        for (int i = 9; i >= 0 && offset > 0; --i, offset /= 10)
            line[i] = char('0' + offset % 10);
        put(std::string_view(line, 20));
    }
    buffer_ += "trailer\n<< /Size ";
    appendInt(buffer_, qint64(offsets_.size()) + 1);
    buffer_ += " /Root ";
    appendInt(buffer_, catalog);
    buffer_ += " 0 R /Info ";
    appendInt(buffer_, info);
    buffer_ += " 0 R >>\nstartxref\n";
    appendInt(buffer_, xref);
    buffer_ += "\n%%EOF\n";
    flush();
}

} // namespace report
