// The in-memory cache reader must read exactly what the stream reader reads
// and refuse damaged bytes the same way (the warm start depends on it).

#include "materials/MatDBBase.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

namespace
{

QByteArray sampleValues()
{
    QByteArray b;
    QDataStream ds(&b, QIODevice::WriteOnly);
    TMatDBWriter w(ds);
    w.WriteInteger(-123456);
    w.WriteInt64(Q_INT64_C(0x0102030405060708));
    w.WriteBoolean(true);
    w.WriteFloat(0.27778);
    w.WriteDate(45000.5);
    w.WriteString(QStringLiteral("béton ✓"));
    w.WriteString(QString());
    w.WriteString(QStringLiteral(""));
    return b;
}

struct Values {
    qint32 i = 0;
    qint64 i64 = 0;
    bool b = false;
    double f = 0, d = 0;
    QString s, nullStr, emptyStr;
};

Values readAll(TMatDBReader &r)
{
    Values v;
    v.i = r.ReadInteger();
    v.i64 = r.ReadInt64();
    v.b = r.ReadBoolean();
    v.f = r.ReadFloat();
    v.d = r.ReadDate();
    v.s = r.ReadString();
    v.nullStr = r.ReadString();
    v.emptyStr = r.ReadString();
    return v;
}

} // namespace

TEST(MatDBReaderMemory, ReadsWhatTheStreamReaderReads)
{
    const QByteArray bytes = sampleValues();
    QDataStream ds(bytes);
    TMatDBReader streamReader(ds);
    const Values a = readAll(streamReader);
    TMatDBReader memReader{QByteArrayView(bytes)};
    const Values b = readAll(memReader);

    EXPECT_EQ(b.i, -123456);
    EXPECT_EQ(b.i64, Q_INT64_C(0x0102030405060708));
    EXPECT_TRUE(b.b);
    EXPECT_EQ(b.f, 0.27778);
    EXPECT_EQ(b.d, 45000.5);
    EXPECT_EQ(b.s, QStringLiteral("béton ✓"));
    EXPECT_EQ(memReader.bytesAvailable(), 0);
    for (const Values *v : {&a, &b}) {
        EXPECT_TRUE(v->nullStr.isNull());
        EXPECT_FALSE(v->emptyStr.isNull());
        EXPECT_TRUE(v->emptyStr.isEmpty());
    }
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.i64, b.i64);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.s, b.s);
}

TEST(MatDBReaderMemory, DamagedBytesRaise)
{
    const QByteArray bytes = sampleValues();
    // Cut anywhere before the end: some read must fail, none may read past.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        TMatDBReader r{QByteArrayView(bytes).first(cut)};
        EXPECT_THROW(readAll(r), EMatDBStreamError) << "cut at " << cut;
    }
    // A wrong type tag.
    {
        TMatDBReader r{QByteArrayView(bytes)};
        EXPECT_THROW(r.ReadString(), EMatDBStreamError);
    }
    // A string whose byte count is odd or larger than what remains.
    QByteArray odd;
    odd.append(char(6)).append("\x00\x00\x00\x03", 4).append("abc");
    TMatDBReader r1{QByteArrayView(odd)};
    EXPECT_THROW(r1.ReadString(), EMatDBStreamError);
    QByteArray longer;
    longer.append(char(6)).append("\x7F\xFF\xFF\xFE", 4).append("ab");
    TMatDBReader r2{QByteArrayView(longer)};
    EXPECT_THROW(r2.ReadString(), EMatDBStreamError);
}
