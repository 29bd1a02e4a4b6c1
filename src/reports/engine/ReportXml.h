#pragma once

#include "reports/engine/ReportModel.h"

#include "base/Errors.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Pieces of the XML forms shared by definitions and prepared reports.
namespace report {

// A file or byte array that is not a report of ours, is damaged, or comes from a newer program.
class ReportFormatError : public FileError {
  public:
    using FileError::FileError;
};

// Numbers with "." and no needless digits, so saved files diff cleanly.
QString NumberText(double value);

// Reads the root element: it must be `root` with a version the program knows. Throws
// ReportFormatError naming what was found instead.
void ReadRoot(QXmlStreamReader &xml, const QString &root, int supportedVersion,
              const QString &what);
void WriteRoot(QXmlStreamWriter &xml, const QString &root, int version);

// Attribute access that rejects malformed numbers instead of reading them as 0.
class Attributes {
  public:
    explicit Attributes(const QXmlStreamReader &xml)
        : attrs_(xml.attributes()), line_(xml.lineNumber()) {}
    QString text(const QString &name, const QString &fallback = {}) const;
    double number(const QString &name, double fallback) const;
    int integer(const QString &name, int fallback) const;
    bool flag(const QString &name, bool fallback = false) const;
    QColor color(const QString &name, const QColor &fallback) const;
    bool has(const QString &name) const { return attrs_.hasAttribute(name); }
    [[noreturn]] void fail(const QString &message) const;

  private:
    QXmlStreamAttributes attrs_;
    qint64 line_;
};

void WriteRect(QXmlStreamWriter &xml, const QRectF &rect);
QRectF ReadRect(const Attributes &a);

// Only what differs from the default style is written.
void WriteStyle(QXmlStreamWriter &xml, const ObjectStyle &style);
ObjectStyle ReadStyle(const Attributes &a);

QString ObjectKindName(ObjectKind kind);
std::optional<ObjectKind> ObjectKindFromName(const QString &name);

// Fails with the reader's own message (and line) when the XML itself is broken.
void CheckXml(const QXmlStreamReader &xml, const QString &what);

} // namespace report
