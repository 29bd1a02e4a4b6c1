#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct pcre2_real_code_8;

// A compiled PCRE2 pattern over Unicode text (UTF mode; "$" matches only at the very end).
class Pcre2Pattern {
  public:
    explicit Pcre2Pattern(const char *pattern); // throws Error on a bad pattern
    ~Pcre2Pattern();
    Pcre2Pattern(const Pcre2Pattern &) = delete;
    Pcre2Pattern &operator=(const Pcre2Pattern &) = delete;

    bool matches(const QString &text) const;
    // Every match from left to right; each as its capture groups 1..n (unset groups empty).
    QList<QStringList> findAll(const QString &text) const;

  private:
    pcre2_real_code_8 *code_;
};
