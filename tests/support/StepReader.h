#pragma once

// A reader of the data section of an ISO 10303-21 clear-text file (the IFC
// text form), written from the file grammar alone so that a test reads
// what a writer produced as another program would: entity instances
// "#id=NAME(parameters);" with their parameters as a tree (lists, typed
// values, references, strings, enumerations, numbers, $ and *).

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

struct TStepValue {
    enum TKind { Null, Derived, Ref, Number, String, Enum, List, Typed };
    TKind kind = Null;
    // The number as written, the string with its quotes undone, the
    // enumeration's name or the typed value's type name.
    QString text;
    int ref = 0;
    // A list's items, a typed value's parameters.
    QList<TStepValue> items;

    double AsNumber() const { return text.toDouble(); }
};

struct TStepEntity {
    QString type;
    QList<TStepValue> args;
};

struct TStepFile {
    QMap<int, TStepEntity> entities;
    // Empty when the whole data section was read.
    QString error;

    // The ids of the instances of that type, in id order.
    QList<int> OfType(const QString &type) const
    {
        QList<int> ids;
        for (auto it = entities.cbegin(); it != entities.cend(); ++it)
            if (it.value().type == type)
                ids << it.key();
        return ids;
    }
    // References that name no instance of the file.
    QList<int> Dangling() const
    {
        QList<int> out;
        const auto visit = [&](const auto &self, const TStepValue &v) -> void {
            if (v.kind == TStepValue::Ref && !entities.contains(v.ref))
                out << v.ref;
            for (const TStepValue &item : v.items)
                self(self, item);
        };
        for (const TStepEntity &e : entities)
            for (const TStepValue &a : e.args)
                visit(visit, a);
        return out;
    }
};

namespace StepReaderDetail
{

class TParser
{
  public:
    explicit TParser(const QString &text) : s(text) {}

    TStepFile Read()
    {
        TStepFile file;
        // The section's keyword starts a line; a header string may hold the
        // same letters.
        const QRegularExpressionMatch data =
            QRegularExpression(QStringLiteral("^DATA;"), QRegularExpression::MultilineOption).match(s);
        if (!data.hasMatch()) {
            file.error = QStringLiteral("no DATA section");
            return file;
        }
        i = data.capturedEnd();
        for (;;) {
            Blank();
            if (s.mid(i, 7) == QStringLiteral("ENDSEC;"))
                return file;
            if (Peek() != u'#')
                return Fail(file, QStringLiteral("an instance expected"));
            ++i;
            const int id = Digits().toInt();
            Blank();
            if (Peek() != u'=')
                return Fail(file, QStringLiteral("'=' expected"));
            ++i;
            Blank();
            TStepEntity e;
            e.type = Keyword();
            if (e.type.isEmpty() || !Parameters(e.args))
                return Fail(file, QStringLiteral("bad instance #%1").arg(id));
            Blank();
            if (Peek() != u';')
                return Fail(file, QStringLiteral("';' expected after #%1").arg(id));
            ++i;
            if (file.entities.contains(id))
                return Fail(file, QStringLiteral("#%1 twice").arg(id));
            file.entities.insert(id, e);
        }
    }

  private:
    const QString &s;
    qsizetype i = 0;

    QChar Peek() const { return i < s.size() ? s[i] : QChar(); }
    void Blank()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    QString Digits()
    {
        const qsizetype from = i;
        while (i < s.size() && s[i].isDigit())
            ++i;
        return s.mid(from, i - from);
    }
    QString Keyword()
    {
        const qsizetype from = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
            ++i;
        return s.mid(from, i - from);
    }
    TStepFile &Fail(TStepFile &file, const QString &what)
    {
        file.error = what + QStringLiteral(" at ") + s.mid(i, 40);
        return file;
    }
    // "(" value {"," value} ")", or "()".
    bool Parameters(QList<TStepValue> &out)
    {
        Blank();
        if (Peek() != u'(')
            return false;
        ++i;
        Blank();
        if (Peek() == u')') {
            ++i;
            return true;
        }
        for (;;) {
            TStepValue v;
            if (!Value(v))
                return false;
            out << v;
            Blank();
            if (Peek() == u',') {
                ++i;
                continue;
            }
            if (Peek() != u')')
                return false;
            ++i;
            return true;
        }
    }
    bool Value(TStepValue &v)
    {
        Blank();
        const QChar c = Peek();
        if (c == u'$' || c == u'*') {
            v.kind = c == u'$' ? TStepValue::Null : TStepValue::Derived;
            ++i;
            return true;
        }
        if (c == u'#') {
            ++i;
            const QString digits = Digits();
            v.kind = TStepValue::Ref;
            v.ref = digits.toInt();
            return !digits.isEmpty();
        }
        if (c == u'\'') {
            v.kind = TStepValue::String;
            for (++i; i < s.size(); ++i) {
                if (s[i] != u'\'') {
                    v.text += s[i];
                } else if (i + 1 < s.size() && s[i + 1] == u'\'') {
                    v.text += u'\'';
                    ++i;
                } else {
                    ++i;
                    return true;
                }
            }
            return false;
        }
        if (c == u'.') {
            ++i;
            v.kind = TStepValue::Enum;
            v.text = Keyword();
            if (Peek() != u'.')
                return false;
            ++i;
            return true;
        }
        if (c == u'(') {
            v.kind = TStepValue::List;
            return Parameters(v.items);
        }
        if (c.isDigit() || c == u'-' || c == u'+') {
            const qsizetype from = i++;
            while (i < s.size() && (s[i].isDigit() || QStringLiteral(".Ee+-").contains(s[i])))
                ++i;
            v.kind = TStepValue::Number;
            v.text = s.mid(from, i - from);
            bool ok = false;
            v.text.toDouble(&ok);
            return ok;
        }
        if (c.isLetter()) {
            v.kind = TStepValue::Typed;
            v.text = Keyword();
            return Parameters(v.items);
        }
        return false;
    }
};

} // namespace StepReaderDetail

inline TStepFile ReadStepFile(const QString &text)
{
    return StepReaderDetail::TParser(text).Read();
}
