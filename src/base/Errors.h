#pragma once

#include <QString>

#include <stdexcept>

// The small exception type of database and file operations: it carries the driver's or the
// system's own text; callers catch it, roll back, and show their own fixed message.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

  private:
    QString text_;
};

class FileError : public Error {
  public:
    using Error::Error;
};

// A file that could be read but ends early or contradicts itself; the text says how, in words
// for the person who gave the file (a script's run log shows it).
class DamagedFileError : public FileError {
  public:
    using FileError::FileError;
};
