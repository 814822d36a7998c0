#pragma once

// A reader of the data section of an ISO 10303-21 clear-text file (the IFC
// text form), written from the file grammar and the IFC4 schema alone so
// that a test reads what a writer produced as another program would:
// entity instances "#id=NAME(parameters);" with their parameters as a tree
// (lists, typed values, references, strings, enumerations, numbers, $ and
// *). As an IFC program does, it refuses an instance of an entity it does
// not know, one with more or fewer attributes than its entity has, and an
// aggregate with fewer or more members than the schema allows (an empty
// list where at least one member is required), or missing where it is not
// optional.

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <vector>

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

// An aggregate attribute of an entity (counted from 0): its least and most
// number of members (0: unbounded), and whether it may be left out ($).
struct TAggregateRule {
    int attribute;
    int least;
    int most;
    bool optional;
};

struct TEntityRule {
    const char *type;
    int attributes;
    std::vector<TAggregateRule> aggregates;
};

// The IFC4 entities of one construction's file, with their attributes
// (inherited ones first) and the bounds of their aggregates.
inline const std::vector<TEntityRule> &EntityRules()
{
    // SET or LIST [1:?] that must be there, or may be left out.
    const auto required = [](int attribute) { return TAggregateRule{attribute, 1, 0, false}; };
    const auto optional = [](int attribute) { return TAggregateRule{attribute, 1, 0, true}; };
    // IfcTypeProduct: HasPropertySets SET [1:?], RepresentationMaps LIST [1:?].
    const std::vector<TAggregateRule> typeProduct{optional(5), optional(6)};
    static const std::vector<TEntityRule> rules{
        // Name, Description, ..., RepresentationContexts SET [1:?], UnitsInContext.
        {"IFCPROJECT", 9, {optional(7)}},
        {"IFCGEOMETRICREPRESENTATIONCONTEXT", 6, {}},
        {"IFCAXIS2PLACEMENT2D", 2, {}},
        {"IFCAXIS2PLACEMENT3D", 3, {}},
        {"IFCDIRECTION", 1, {{0, 2, 3, false}}},
        {"IFCCARTESIANPOINT", 1, {{0, 1, 3, false}}},
        {"IFCUNITASSIGNMENT", 1, {required(0)}},
        {"IFCSIUNIT", 4, {}},
        {"IFCDERIVEDUNIT", 3, {required(0)}},
        {"IFCDERIVEDUNITELEMENT", 2, {}},
        {"IFCRELAGGREGATES", 6, {required(5)}},
        {"IFCRELDECLARES", 6, {required(5)}},
        // RefLatitude and RefLongitude: compound angles of 3 or 4 parts.
        {"IFCSITE", 14, {{9, 3, 4, true}, {10, 3, 4, true}}},
        {"IFCBUILDING", 12, {}},
        {"IFCBUILDINGSTOREY", 10, {}},
        {"IFCWALLTYPE", 10, typeProduct},
        {"IFCROOFTYPE", 10, typeProduct},
        {"IFCSLABTYPE", 10, typeProduct},
        {"IFCWALL", 9, {}},
        {"IFCROOF", 9, {}},
        {"IFCSLAB", 9, {}},
        {"IFCPROPERTYSET", 5, {required(4)}},
        {"IFCPROPERTYSINGLEVALUE", 4, {}},
        {"IFCRELASSOCIATESMATERIAL", 6, {required(4)}},
        {"IFCMATERIALLAYERSET", 3, {required(0)}},
        {"IFCMATERIALLAYER", 7, {}},
        {"IFCMATERIAL", 3, {}},
        {"IFCMATERIALPROPERTIES", 4, {required(2)}},
        {"IFCRELDEFINESBYTYPE", 6, {required(4)}},
        {"IFCRELCONTAINEDINSPATIALSTRUCTURE", 6, {required(4)}},
        {"IFCLOCALPLACEMENT", 2, {}},
        {"IFCPRODUCTDEFINITIONSHAPE", 3, {required(2)}},
        {"IFCSHAPEREPRESENTATION", 4, {required(3)}},
        {"IFCEXTRUDEDAREASOLID", 4, {}},
        {"IFCRECTANGLEPROFILEDEF", 5, {}},
        {"IFCSTYLEDITEM", 3, {required(1)}},
        {"IFCPRESENTATIONSTYLEASSIGNMENT", 1, {required(0)}},
        {"IFCSURFACESTYLE", 3, {{2, 1, 5, false}}},
        {"IFCSURFACESTYLERENDERING", 9, {}},
        {"IFCCOLOURRGB", 4, {}},
    };
    return rules;
}

// What the schema refuses in an instance; empty when nothing.
inline QString SchemaFault(const TStepEntity &e)
{
    const TEntityRule *rule = nullptr;
    for (const TEntityRule &r : EntityRules())
        if (e.type == QLatin1String(r.type))
            rule = &r;
    if (!rule)
        return QStringLiteral("an entity %1 this reader does not know").arg(e.type);
    if (e.args.size() != rule->attributes)
        return QStringLiteral("%1 with %2 attributes where it has %3")
            .arg(e.type)
            .arg(e.args.size())
            .arg(rule->attributes);
    for (const TAggregateRule &a : rule->aggregates) {
        const TStepValue &v = e.args[a.attribute];
        if (v.kind == TStepValue::Null && a.optional)
            continue;
        if (v.kind != TStepValue::List)
            return QStringLiteral("%1 without the list of its attribute %2").arg(e.type).arg(a.attribute);
        const qsizetype n = v.items.size();
        if (n < a.least || (a.most > 0 && n > a.most))
            return QStringLiteral("%1 with %2 members in its attribute %3, where IFC wants %4 to %5")
                .arg(e.type)
                .arg(n)
                .arg(a.attribute)
                .arg(a.least)
                .arg(a.most > 0 ? QString::number(a.most) : QStringLiteral("any"));
    }
    return QString();
}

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
            if (const QString fault = SchemaFault(e); !fault.isEmpty()) {
                file.error = QStringLiteral("#%1: ").arg(id) + fault;
                return file;
            }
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
