// Loading a materials library of 2,000 entries through the library file
// class: from its XML text and from its binary cache form.

#include "materials/MaterialsDB.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <benchmark/benchmark.h>

namespace
{

// QString::arg fills each occurrence of a marker, so %1 sets the material id and the ids of both
// its layers, and %2 numbers every name. A percent sign followed by a digit anywhere else in this
// text would be taken for a marker too.
const char *const kEntry = R"XML(<material id="%1" type="simple">
    <information group="Insulation" wall="1" roof="1" BrushStyle="6">
      <names><name lang="fr">INS isolant %2</name><name lang="de">INS Dämmung %2</name>
        <name lang="en">INS insulation %2</name><name lang="de" country="CH">INS Dämmplatte CH %2</name></names>
      <countries><country name="CH" sellingfrom="44000"/><country name="FR" sellinguntil="43000"/></countries>
      <explanations><explanation lang="fr">Panneau isolant d'essai</explanation></explanations>
    </information>
    <layers>
      <layer id="%1-L1">
        <geometry thick="100"/><geometry country="CH" thick="120"/>
        <thermal lambda_value="0.035" mu_min="1" mu_max="1" therm_capa="0.28"/>
        <thermal country="CH" lambda_value="0.036" mu_min="1" mu_max="1" therm_capa="0.28"/>
        <physical density="20"/>
        <lca database="dbKBOB"><lcaversion id="2016" code="{AAAAAAAA-0000-0000-0000-000000000016}"/></lca>
      </layer>
      <layer id="%1-L2"><geometry thick="160"/>
        <thermal lambda_value="0.035" mu_min="1" mu_max="1" therm_capa="0.28"/></layer>
    </layers>
  </material>
)XML";

// The text is built on the first call and kept for the whole run, so both benchmarks work on the
// same bytes.
const QByteArray &xmlBytes()
{
    static const QByteArray bytes = [] {
        QString s = QStringLiteral(
            "<materials company=\"Bench\" companyid=\"B\" ver=\"1\" crd=\"45000\" verXML=\"4\">\n");
        // The number is padded with zeros to twelve digits: i = 7 gives an id ending in
        // -000000000007. All ids are therefore distinct and equally long.
        for (int i = 0; i < 2000; ++i)
            s += QString::fromUtf8(kEntry).arg(
                QStringLiteral("10000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0')),
                QString::number(i));
        s += QStringLiteral("</materials>\n");
        return s.toUtf8();
    }();
    return bytes;
}

// The binary form is made by loading the XML text and writing the result back, so the two
// benchmarks read the same 2,000 entries.
const QByteArray &binaryBytes()
{
    static const QByteArray bytes = [] {
        TMaterialsDB db;
        QBuffer in;
        in.setData(xmlBytes());
        in.open(QIODevice::ReadOnly);
        // A library that loads with an error or with entries missing would give meaningless
        // timings, so the run stops here.
        if (db.LoadFromStream(in, QStringLiteral("bench")) != 0 || db.Count() != 2000)
            qFatal("bench library does not load");
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        TMatDBWriter w(s);
        db.BinaryWrite(w, QStringLiteral("bench"));
        return out;
    }();
    return bytes;
}

void BM_LoadLibraryFromXml(benchmark::State &state)
{
    // Fetched before the loop, so that building the text stays out of the measured time.
    const QByteArray &bytes = xmlBytes();
    for (auto _ : state) {
        // Each pass starts with an empty library and a buffer at position zero. Constructing and
        // destroying both is part of the measured time.
        TMaterialsDB db;
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(db.LoadFromStream(in, QStringLiteral("bench")));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LoadLibraryFromXml)->Unit(benchmark::kMillisecond);

void BM_LoadLibraryFromBinary(benchmark::State &state)
{
    // The first call also runs a full XML load, which must happen before the timing starts.
    const QByteArray &bytes = binaryBytes();
    for (auto _ : state) {
        TMaterialsDB db;
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QDataStream s(&in);
        TMatDBReader r(s);
        benchmark::DoNotOptimize(db.BinaryRead(r, QStringLiteral("bench")));
    }
    // Counts the binary size, not the XML size, so the two byte rates have different bases;
    // compare the times instead.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LoadLibraryFromBinary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
