#pragma once

#include <QSaveFile>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

// The object layer of a PDF file: numbered objects, streams deflated through one reused zlib
// stream at a fast level, the cross-reference table and the trailer. The file appears under its
// name only when finish() succeeds, so a failed export leaves an older file as it was.
namespace report {

// Appends a number as PDF writes it: at most three decimals, no exponent, no trailing zeros.
void AppendNumber(std::string &out, double value);
// Appends a text as a PDF string in UTF-16BE hex with its byte-order mark.
void AppendTextString(std::string &out, const QString &text);

class PdfFile {
  public:
    // Throws FileError when the file cannot be created.
    explicit PdfFile(const QString &path);
    ~PdfFile();
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    // A number for an object written later.
    int reserve();
    // Writes object n with the given body ("<< ... >>", "[ ... ]").
    void object(int n, std::string_view body);
    // Writes object n as a stream: `dictionary` holds the entries besides /Length and /Filter.
    // `filter` names a filter the data is already encoded with (DCTDecode), else it is deflated.
    void stream(int n, std::string_view dictionary, std::string_view data,
                std::string_view filter = {});
    // Writes the cross-reference table and the trailer and commits the file.
    void finish(int catalog, int info);

  private:
    void put(std::string_view bytes);
    void flush();
    void beginObject(int n);
    std::string_view deflate(std::string_view data);

    QString path_;
    QSaveFile file_;
    std::string buffer_;
    qint64 written_ = 0;          // bytes before buffer_
    std::vector<qint64> offsets_; // by object number - 1; -1 until written
    z_stream zlib_{};
    std::string deflated_;
};

} // namespace report
