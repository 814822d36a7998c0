#pragma once

// The user's locale for the duration of a test, as the machine would set it:
// by default numbers as in the United States.

#include <QLocale>

class ScopedLocale
{
  public:
    explicit ScopedLocale(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : FOld(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~ScopedLocale() { QLocale::setDefault(FOld); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

  private:
    QLocale FOld;
};
