// Parsing and re-serialising a materials library of 2,000 entries built
// from the insulation entry of the test fixture (each copy with its own
// identifiers), in the XML, normalized-text and binary forms.

#include "materials/MatDBEntries.h"

#include "common/SimpleXml.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using TEntries = std::vector<std::unique_ptr<TBasicMaterialDB>>;

// %1 is the entry's id, which also begins the ids of its two layers; %2 is its plain number, used
// in the names, the link and the alias. The text holds umlauts, so it is read as UTF-8 below.
const char *const kEntry = R"XML(<material id="%1" type="simple">
    <information group="Insulation" wall="1" roof="1" BrushStyle="6">
      <names><name lang="fr">INS isolant %2</name><name lang="de">INS Dämmung %2</name>
        <name lang="en">INS insulation %2</name><name lang="de" country="CH">INS Dämmplatte CH %2</name></names>
      <countries><country name="CH" sellingfrom="44000"/><country name="FR" sellinguntil="43000"/></countries>
      <explanations><explanation lang="fr">Panneau isolant d'essai</explanation></explanations>
      <webinfos><webinfo lang="fr" mime="image/png" href="http://example.invalid/%2.png"/></webinfos>
    </information>
    <layers>
      <layer id="%1-L1">
        <geometry thick="100"/><geometry country="CH" thick="120"/>
        <thermal lambda_value="0.035" mu_min="1" mu_max="1" therm_capa="0.28"/>
        <thermal country="CH" lambda_value="0.036" mu_min="1" mu_max="1" therm_capa="0.28"/>
        <physical density="20"/>
        <security FireClass="5.2" FireResis="Klasse B-s1,d0" Baustoffklasse="B1 (schwer entflammbar)"/>
        <other Rademissivity="0.9"/>
        <lcia UBP="1000" NRE="50" GWP="3"/>
        <lca database="dbKBOB"><lcaversion id="2016" code="{AAAAAAAA-0000-0000-0000-000000000016}"/>
          <lcaversion id="2022v62" disabled="1"/></lca>
        <lca database="dbLux" luxInsulation="I1"/>
        <emission TVOC="10" Formaldehide="5"/>
      </layer>
      <layer id="%1-L2" aliases="OLD%2"><geometry thick="160"/>
        <thermal lambda_value="0.035" mu_min="1" mu_max="1" therm_capa="0.28"/></layer>
    </layers>
  </material>
)XML";

const QString &fixtureText()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // benchmarks call this before their loops, which keeps the building of the text out of the
    // timings.
    static const QString text = [] {
        QString s = QStringLiteral("<materials company=\"Bench\" ver=\"1\" crd=\"45000\" verXML=\"4\">\n");
        // Both values go into one arg call, which replaces the markers in a single pass, so
        // inserted text is not searched for markers again. Entry 7 gets an id ending in
        // 000000000007, and its layers the same id with -L1 and -L2.
        for (int i = 0; i < 2000; ++i)
            s += QString::fromUtf8(kEntry).arg(
                QStringLiteral("10000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0')),
                QString::number(i));
        s += QStringLiteral("</materials>\n");
        return s;
    }();
    return text;
}

TEntries loadAll(const XmlElement *root)
{
    TEntries out;
    // The number of entries in the fixture; another count there would need the same change here
    // and in the items counts below.
    out.reserve(2000);
    for (const XmlElement *m : root->children(u"material")) {
        // The type attribute selects a function that makes an empty entry of the right class; the
        // trailing brackets call it. The entry then fills itself from the element.
        auto e = MaterialsDBClassOfType(MaterialTypeFromName(m->attributeValue(u"type").trimmed()))();
        // 4 is the verXML of the fixture's root. It is passed as a constant, not read from the
        // root, so the two must be changed together.
        e->LoadFromXML(m, 4);
        out.push_back(std::move(e));
    }
    return out;
}

QString saveAll(const TEntries &entries)
{
    XmlDocument doc;
    // The entries are added below this root, so it has to exist first. It gets none of the fixture
    // root's attributes, so the output is not a copy of the input text.
    doc.resetRoot(QStringLiteral("materials"));
    for (const auto &e : entries)
        e->SaveToXML(doc.root());
    return doc.saveToString();
}

void BM_ParseXmlText(benchmark::State &state)
{
    const QString &text = fixtureText();
    for (auto _ : state) {
        // A new document for each iteration; its destruction falls within the timed part as well.
        XmlDocument doc;
        doc.loadFromString(text);
        benchmark::DoNotOptimize(doc.root());
    }
}

void BM_LoadEntriesFromDom(benchmark::State &state)
{
    // Parsed once, outside the loop, so only making the entries from the elements is timed,
    // together with freeing them at the end of each iteration.
    XmlDocument doc;
    doc.loadFromString(fixtureText());
    for (auto _ : state) {
        TEntries e = loadAll(doc.root());
        benchmark::DoNotOptimize(e.data());
    }
    // Lets the report give entries per second, at 2,000 entries for each iteration.
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_ParseAndReserialise(benchmark::State &state)
{
    const QString &text = fixtureText();
    for (auto _ : state) {
        XmlDocument doc;
        doc.loadFromString(text);
        TEntries e = loadAll(doc.root());
        // The whole path from text to text, so this time includes the final writing to a string,
        // which BM_SaveEntriesToDom leaves out.
        QString out = saveAll(e);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_SaveEntriesToDom(benchmark::State &state)
{
    XmlDocument src;
    src.loadFromString(fixtureText());
    const TEntries entries = loadAll(src.root());
    for (auto _ : state) {
        XmlDocument doc;
        // Each iteration starts from an empty root; with a shared document the entries of earlier
        // iterations would pile up and slow the later ones.
        doc.resetRoot(QStringLiteral("materials"));
        for (const auto &e : entries)
            e->SaveToXML(doc.root());
        benchmark::DoNotOptimize(doc.root());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_NormalizedText(benchmark::State &state)
{
    XmlDocument doc;
    doc.loadFromString(fixtureText());
    const TEntries entries = loadAll(doc.root());
    for (auto _ : state) {
        // Starts empty and without reserved space, so the growth of the string is part of the
        // time.
        QString s;
        for (const auto &e : entries)
            s += e->GetNormalizedText();
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_BinaryRoundTrip(benchmark::State &state)
{
    XmlDocument doc;
    doc.loadFromString(fixtureText());
    const TEntries entries = loadAll(doc.root());
    for (auto _ : state) {
        QByteArray bytes;
        {
            // The inner block ends the writer and its stream before the bytes are read back.
            QDataStream ds(&bytes, QIODevice::WriteOnly);
            TMatDBWriter w(ds);
            for (const auto &e : entries) {
                // The type goes ahead of each entry because the reader must know which class to
                // make before it can call BinaryRead. Both loops have to keep this order.
                w.WriteInteger(e->getMaterialType());
                e->BinaryWrite(w);
            }
        }
        QDataStream ds(bytes);
        TMatDBReader r(ds);
        TEntries back;
        // The stream holds no count of entries, so the number comes from the list that was
        // written.
        for (size_t i = 0; i < entries.size(); ++i) {
            auto e = MaterialsDBClassOfType(r.ReadInteger())();
            e->BinaryRead(r);
            back.push_back(std::move(e));
        }
        benchmark::DoNotOptimize(back.data());
        // The size of all 2,000 entries together, shown beside the time; it is the same in every
        // iteration.
        state.counters["bytes"] = double(bytes.size());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
} // namespace

BENCHMARK(BM_ParseXmlText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEntriesFromDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndReserialise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEntriesToDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalizedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryRoundTrip)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
