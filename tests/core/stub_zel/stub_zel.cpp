// A stand-in for the element-replacement library: it exports the same C
// entry points and appends what it receives, as "name=value" lines in UTF-8,
// to the file named by the environment variable VARNOK_STUB_ZEL_RECORD.
// Line breaks and backslashes of texts are written "\n", "\r" and "\\".

#include "core/zelLib.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// C linkage keeps the names unmangled, so they can be looked up as plain Init and ShowZEL. Default
// visibility exports them even where the build hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// Turns zero-terminated UTF-16 into UTF-8. Escaping the line breaks keeps each text on one line of
// the record, and escaping the backslash keeps a typed "\n" distinct from a real break. A null
// pointer gives "(null)", while an empty text gives nothing.
std::string Utf8(const char16_t *text)
{
    if (!text)
        return "(null)";
    std::string out;
    for (const char16_t *p = text; *p; ++p) {
        char32_t c = *p;
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. Reading p[1] stays inside the text, as it is at worst the terminator.
        // The extra step of p passes over the second half.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
            ++p;
        }
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x80)
            out += char(c);
        else if (c < 0x800) {
            // Two bytes: 0xE9 (é) becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes: 0x20AC (the euro sign) becomes E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Keeps the record file open for one call of an entry point. The destructor closes it, which
// flushes the lines, so a test can read them as soon as the call has returned.
class TRecord
{
  public:
    TRecord()
    {
        const char *name = std::getenv("VARNOK_STUB_ZEL_RECORD");
        // Appending lets successive calls gather in one file in the order they were made. Without
        // the variable, or when the file cannot be opened, f is null and every write is skipped.
        f = name ? std::fopen(name, "ab") : nullptr;
    }
    ~TRecord()
    {
        if (f)
            std::fclose(f);
    }
    void Text(const char *name, const std::string &value)
    {
        if (f)
            std::fprintf(f, "%s=%s\n", name, value.c_str());
    }
    void Int(const char *name, long long value) { Text(name, std::to_string(value)); }
    void Float(const char *name, double value)
    {
        char buf[64];
        // 17 significant digits are enough to read back the very same double; 0.1 is written as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", value);
        Text(name, buf);
    }

  private:
    std::FILE *f;
};

} // namespace

STUB_EXPORT void Init(const char16_t *folder, uint8_t language)
{
    TRecord r;
    r.Text("Init.folder", Utf8(folder));
    r.Int("Init.language", language);
}

// The option structures arrive by value, so the caller and this library must agree on their layout
// as zelLib.h declares it. Fields of c carry the prefix "calc.", which keeps them apart from those
// of o.
STUB_EXPORT void ShowZEL(const char16_t *xml, TZELoptions o, int32_t norm, TZELLCACalcOptions c)
{
    TRecord r;
    r.Text("xml", Utf8(xml));
    r.Text("meteoId", Utf8(o.meteoId));
    r.Int("calcNorm", o.calcNorm);
    r.Float("kappa", o.kappa);
    r.Int("enID", o.enID);
    r.Float("enCover", o.enCover);
    r.Float("enEff", o.enEff);
    r.Int("ls", o.ls);
    r.Int("elemType", o.elemType);
    r.Int("maxThickness", o.maxThickness);
    const TZELFinancialOptions &f = o.financial;
    r.Int("energyDefault", f.energyDefault);
    r.Float("energyKwhPrice", f.energyKwhPrice);
    r.Float("energyKwhYearlyIncrease", f.energyKwhYearlyIncrease);
    r.Float("energyYearlyMaintenance", f.energyYearlyMaintenance);
    r.Float("energySysSubv", f.energySysSubv);
    r.Float("energySysCost", f.energySysCost);
    r.Int("energyIsLoan", f.energyIsLoan);
    r.Float("energyLoan", f.energyLoan);
    r.Int("energyLoanNbYears", f.energyLoanNbYears);
    r.Float("energyLoanRate", f.energyLoanRate);
    r.Int("matDefaultPrices", f.matDefaultPrices);
    // Records 1 for a null price array and 0 otherwise. The prices themselves are not read, only
    // their count on the next line.
    r.Int("matPricesNull", f.matPrices == nullptr);
    r.Int("matPricesCount", f.matPricesCount);
    r.Int("matIsLoan", f.matIsLoan);
    r.Float("matEquitiesM2", f.matEquitiesM2);
    r.Int("matLoanNbYears", f.matLoanNbYears);
    r.Float("matLoanRate", f.matLoanRate);
    r.Text("canton", Utf8(f.canton));
    r.Float("sre", f.sre);
    r.Float("factForm", f.factForm);
    r.Int("zoneCateg", f.zoneCateg);
    r.Int("norm", norm);
    r.Int("calc.calcVersion", c.calcVersion);
    r.Int("calc.dataVersion", c.dataVersion);
    r.Int("calc.threshold", c.threshold);
    r.Int("calc.useQuickCalc", c.useQuickCalc);
    r.Float("calc.intWallAvgHeight", c.quickParams.intWallAvgHeight);
    r.Int("calc.renovElectrical", c.quickParams.renovTechnical.renovElectrical);
    r.Int("calc.year", c.year);
    r.Int("calc.nbFloors", c.LuxOpts.nbFloors);
    r.Text("calc.indStr", Utf8(c.indStr));
    r.Int("calc.smallBuilding", c.smallBuilding);
    r.Int("calc.isCorrLimitRenov", c.isCorrLimitRenov);
}
