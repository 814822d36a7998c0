#pragma once

#include "common/Errors.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <span>
#include <stdexcept>

// A file that could not be read or written; message() says which and why.
class EIniFileError : public EAppError
{
  public:
    explicit EIniFileError(const QString &message) : EAppError(message) {}
    const QString &message() const { return Message(); }
};

// The family of INI stores: the operations a store answers, and the typed
// reads and writes built on them.
class TCustomIniFile
{
  public:
    explicit TCustomIniFile(const QString &FileName);
    virtual ~TCustomIniFile();

    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return FFileName; }

    virtual QString ReadString(const QString &Section, const QString &Ident,
                               const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident, const QString &Value) = 0;
    virtual void ReadSection(const QString &Section, QStringList &Strings) const = 0;
    virtual void ReadSections(QStringList &Strings) const = 0;
    virtual void ReadSectionValues(const QString &Section, QStringList &Strings) const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual void UpdateFile() = 0;

    // A whole number in decimal, or in hexadecimal after "$" or "0x";
    // Default when the key is missing or its value does not read.
    int ReadInteger(const QString &Section, const QString &Ident, int Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, int Value);
    // ReadInteger(…, 1 or 0) != 0.
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    // "1" or "0".
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    // True only when the section holds at least one key.
    bool SectionExists(const QString &Section) const;
    // Key names compared without case.
    bool ValueExists(const QString &Section, const QString &Ident) const;

  private:
    QString FFileName;
};

// Checked readers for any INI store. With AbortOnError, a failure raises
// EAbort (the silent abort) instead of returning.

// The key's value read as an invariant number into Value; false (Value
// unchanged) when the key is missing or the text does not read.
bool ReadFloatCheck(const TCustomIniFile &Ini, const QString &Section, const QString &Ident, double &Value,
                    bool AbortOnError);
// The key's value read as a whole number (leading spaces, optional sign,
// decimal digits or hexadecimal digits after "$" or "0x"). When the text
// does not read, Value gets the number read up to the first bad character
// and the result is false; a missing key leaves Value unchanged.
bool ReadIntegerCheck(const TCustomIniFile &Ini, const QString &Section, const QString &Ident, int &Value,
                      bool AbortOnError);
// The key's ','-separated numbers into Value[StartIdx], Value[StartIdx + 1],
// …; reading stops at the first item that does not read. Numbers beyond the
// last place are ignored; places no item reaches keep their values. A
// missing key, or an item that does not read, raise with AbortOnError.
void ReadFloatArrayCheck(const TCustomIniFile &Ini, int StartIdx, const QString &Section,
                         const QString &Ident, std::span<double> Value, bool AbortOnError);
// Every place set to aDefault, then the key's numbers from StartIdx on.
// With DefaultAllIfError the value must hold exactly one number per place
// from StartIdx on, all readable, or every place stays at aDefault.
void ReadFloatArray(const TCustomIniFile &Ini, int StartIdx, const QString &Section, const QString &Ident,
                    std::span<double> Value, double aDefault, bool DefaultAllIfError);

// An INI store held wholly in memory, in the dialect of the climate-station
// files: sections and keys keep their file order, a section name met twice
// gives two sections (reads and writes reach the first, the file keeps
// both), comments and malformed lines are dropped on reading. Names are
// compared without case. Nothing reaches the disk before UpdateFile, which
// writes the whole file in Windows-1252 with CR LF line ends.
class TMemIniFileEx : public TCustomIniFile
{
  public:
    // Loads FileName when it names an existing file, else starts empty.
    // Raises EIniFileError when the file exists but cannot be read.
    explicit TMemIniFileEx(const QString &FileName);
    ~TMemIniFileEx() override;

    void Clear();

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const override;
    // Appends a missing section at the end and a missing key at the end of
    // its section; Value is stored as given.
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    // Key names (trimmed) in file order.
    void ReadSection(const QString &Section, QStringList &Strings) const override;
    // All section names in file order, duplicates included.
    void ReadSections(QStringList &Strings) const override;
    // The "name=value" lines in file order.
    void ReadSectionValues(const QString &Section, QStringList &Strings) const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;
    // Replaces the file by the text of GetStrings; raises EIniFileError when
    // it cannot be written (the existing file is then left as it was).
    void UpdateFile() override;

    // Appends "[name]", the section's lines and one empty line per section.
    void GetStrings(QStringList &List) const;
    // Clear, then reads List as the lines of an INI file.
    void SetStrings(const QStringList &List);
    // "[name]" and each line, every one followed by CR LF, no empty lines.
    QString Dump() const;

    // The section names in file order.
    QStringList Sections() const;

    bool ReadFloatCheck(const QString &Section, const QString &Ident, double &Value, bool AbortOnError) const;
    bool ReadIntegerCheck(const QString &Section, const QString &Ident, int &Value, bool AbortOnError) const;
    void ReadFloatArrayCheck(int StartIdx, const QString &Section, const QString &Ident,
                             std::span<double> Value, bool AbortOnError) const;
    void ReadFloatArray(int StartIdx, const QString &Section, const QString &Ident, std::span<double> Value,
                        double aDefault, bool DefaultAllIfError) const;

  private:
    struct TSection {
        QString Name;
        QStringList Lines;
    };

    qsizetype IndexOfSection(const QString &Section) const;
    static qsizetype IndexOfKey(const QStringList &Lines, const QString &Ident);

    QList<TSection> FSections;
};
