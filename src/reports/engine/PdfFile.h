#pragma once

#include "base/SerialWorker.h"

#include <QSaveFile>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

// The object layer of a PDF file: numbered objects, streams deflated by one reused whole-buffer
// compressor at a fast level, the cross-reference table and the trailer. Objects are packed and
// written on a worker thread in the order given, while the caller draws the next page; a write
// error comes back from a later call or from finish(). The file appears under its name only when
// finish() succeeds, so a failed export leaves an older file as it was.
namespace report {

// Appends a number as PDF writes it: at most three decimals, no exponent, no trailing zeros.
void AppendNumber(std::string &out, double value);
// Appends a text as a PDF string in UTF-16BE hex with its byte-order mark.
void AppendTextString(std::string &out, const QString &text);

class PdfFile {
  public:
    // Throws FileError when the file cannot be created.
    explicit PdfFile(const QString &path);
    ~PdfFile(); // stops the worker before the state it uses goes, also when unwinding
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
    // These run on the worker, which alone touches the state below objects_.
    void writeObject(int n, std::string_view body);
    void writeStream(int n, std::string_view dictionary, std::string_view data,
                     std::string_view filter);
    void writeTrailer(int objects, int catalog, int info);
    void put(std::string_view bytes);
    void flush();
    void beginObject(int n);
    std::string_view deflate(std::string_view data);

    QString path_;
    int objects_ = 0; // numbers handed out by reserve()
    QSaveFile file_;
    std::string buffer_;
    qint64 written_ = 0;          // bytes before buffer_
    std::vector<qint64> offsets_; // by object number - 1; -1 until written
    struct FreeCompressor {
        void operator()(libdeflate_compressor *c) const;
    };
    std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
    std::string deflated_;
    SerialWorker worker_; // last, so that it stops before the state it uses goes
};

} // namespace report
