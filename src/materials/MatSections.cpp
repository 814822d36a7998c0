/*
 * Clears, copies, compares and measures constructions held as plain values. BuildSectionsMatrix is
 * the central routine: it merges the layer boundaries of the sections through InsertDepth into one
 * ascending axis, then finds the layer that fills each interval in each section. PositionsToWidths
 * turns such an axis into differences, and ProportionsToPixels scales a list of shares to a pixel
 * total. Materials are handled by pointer only; nothing here creates or deletes one, so they must
 * outlive every section and matrix that names them.
 */
#include "materials/MatSections.h"

#include "materials/Material.h"

#include <cmath>

namespace
{
// Boundaries are sums of thicknesses, so equal depths can differ by rounding: 0.1 + 0.2 is not
// exactly 0.3. Without a tolerance, such a pair would open a sliver of a column in the matrix.
constexpr double DepthTolerance = 1e-12;
}

void ClearMechFastener(TMatLayerMechFastener &f)
{
    f = TMatLayerMechFastener();
}

void ClearInvertedRoof(TMatLayerInvertedRoof &r)
{
    r = TMatLayerInvertedRoof();
}

// StoredLayer also keeps its value; assign TMatLayer() where a wholly blank layer is wanted.
void ClearLayer(TMatLayer &layer)
{
    layer.material = nullptr;
    layer.Thickness = 0;
    layer.Lifespan = 0;
    layer.massLCA = 0;
    layer.AirOption = TMatLayerAirOption::airStatic;
    layer.OtherOptions = TMatLayerOtherOptions();
    layer.AirVoidsLevel = TMatLayerAirVoidsLevel::airVo_none;
    ClearMechFastener(layer.MechFastener);
    ClearInvertedRoof(layer.InvertedRoof);
    layer.LRef = 0;
}

void ClearSection(TMatSection &section)
{
    section.layers.clear();
    section.caption.clear();
    // One, not zero: BuildSectionsMatrix reports a section whose proportion is not positive.
    section.relativeProportion = 1;
    section.FirstSectionDisplayArea = 1;
    section.offset = 0;
    section.ref = 0;
    section.Rse = 0;
    section.Rsi = 0;
}

void ClearSections(TMatSections &sections)
{
    sections.clear();
}

TMatSections CopySections(const TMatSections &source)
{
    // Layers are values; QList's implicit sharing detaches on the first write.
    TMatSections result;
    result.reserve(source.size());
    for (const TMatSection &s : source) {
        TMatSection c = s;
        // Building from iterators gives the copy its own layer storage at once. The material
        // pointers inside remain those of the source.
        c.layers = TMatLayers(s.layers.cbegin(), s.layers.cend());
        result.append(c);
    }
    return result;
}

// Materials are compared by address and numbers exactly, without tolerance. LRef, FileThickness,
// massLCA and StoredLayer take no part, so layers differing only in these count as the same.
bool SameLayer(const TMatLayer &a, const TMatLayer &b)
{
    if (a.material != b.material || a.Thickness != b.Thickness || a.AirOption != b.AirOption ||
        a.OtherOptions != b.OtherOptions || a.AirVoidsLevel != b.AirVoidsLevel ||
        a.MechFastener.MeFaType != b.MechFastener.MeFaType)
        return false;
    const TMatLayerMechFastener &fa = a.MechFastener, &fb = b.MechFastener;
    // The types are already known to be equal, so one switch serves both. Just the fields
    // belonging to that type are compared: two mfChi fasteners with different MeFaPsi values are
    // still the same.
    switch (fa.MeFaType) {
    case TMechFastType::mfChi:
        if (fa.MeFaChi != fb.MeFaChi || fa.MeFaNumPerM2 != fb.MeFaNumPerM2 ||
            fa.MeFaProduct != fb.MeFaProduct)
            return false;
        break;
    case TMechFastType::mfPSI:
        if (fa.MeFaPsi != fb.MeFaPsi || fa.meFaPsiLength != fb.meFaPsiLength ||
            fa.MeFaProduct != fb.MeFaProduct)
            return false;
        break;
    case TMechFastType::mfCalc:
        if (fa.MeFaLambda != fb.MeFaLambda || fa.MeFaNumPerM2 != fb.MeFaNumPerM2 ||
            fa.MeFaArea != fb.MeFaArea || fa.MeFad1 != fb.MeFad1 ||
            fa.MeFaTotalypenetrate != fb.MeFaTotalypenetrate)
            return false;
        break;
    }
    const TMatLayerInvertedRoof &ra = a.InvertedRoof, &rb = b.InvertedRoof;
    if (ra.IvRfIsCorrection != rb.IvRfIsCorrection)
        return false;
    // Values behind a switched-off flag are ignored: rain counts only with the correction on,
    // drainage and thermal losses only when IvRfCalcfx is on as well.
    if (ra.IvRfIsCorrection) {
        if (ra.IvRfAvgRain != rb.IvRfAvgRain || ra.IvRfCalcfx != rb.IvRfCalcfx)
            return false;
        if (ra.IvRfCalcfx &&
            (ra.IvRfDrainage != rb.IvRfDrainage || ra.IvRfThermalLosses != rb.IvRfThermalLosses))
            return false;
    }
    return a.Lifespan == b.Lifespan && a.eBKPh == b.eBKPh;
}

bool SameSections(const TMatSections &a, const TMatSections &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const TMatSection &sa = a[i], &sb = b[i];
        // The layer counts must be compared before the loop below, which indexes both lists with
        // one counter. Order matters: the same layers in another sequence make different sections.
        if (sa.layers.size() != sb.layers.size() || sa.relativeProportion != sb.relativeProportion ||
            sa.FirstSectionDisplayArea != sb.FirstSectionDisplayArea || sa.offset != sb.offset ||
            sa.Rse != sb.Rse || sa.Rsi != sb.Rsi || sa.caption != sb.caption || sa.ref != sb.ref)
            return false;
        for (qsizetype j = 0; j < sa.layers.size(); ++j)
            if (!SameLayer(sa.layers[j], sb.layers[j]))
                return false;
    }
    return true;
}

// The list must already be ascending. With {0, 0.1, 0.3}, a depth of 0.2 goes in before 0.3 and
// answers 0, 0.5 is appended and answers 1, and -0.1 goes in front and answers -1.
int InsertDepth(TAExtended &depths, double depth)
{
    if (depths.empty() || depth < depths.front() - DepthTolerance) {
        depths.insert(depths.begin(), depth);
        // The first depth put into an empty list counts as appended, hence 1.
        return depths.size() == 1 ? 1 : -1;
    }
    if (depth > depths.back() + DepthTolerance) {
        depths.push_back(depth);
        return 1;
    }
    for (size_t i = 0; i < depths.size(); ++i) {
        // Tested before the ordering test, so a depth a hair below an existing boundary is taken
        // as that boundary and not inserted beside it.
        if (std::abs(depths[i] - depth) <= DepthTolerance)
            return 0;
        if (depths[i] > depth) {
            depths.insert(depths.begin() + qsizetype(i), depth);
            return 0;
        }
    }
    return 0;
}

void ClearSectionsMatrix(TMatSectionsMatrix &matrix)
{
    matrix.XPositions.clear();
    matrix.YPositions.clear();
    matrix.Cells.clear();
}

// Works in two passes, because the columns are known only once every section has added its
// boundaries. A problem code does not stop the work: apart from the two early returns, the matrix
// is filled even when the answer is not SectionsMatrixOk.
int BuildSectionsMatrix(const TMatSections &sections, TMatSectionsMatrix &matrix)
{
    ClearSectionsMatrix(matrix);
    if (sections.isEmpty())
        return SectionsMatrixNoSection;
    int result = SectionsMatrixOk;
    double sum = 0;
    matrix.YPositions.reserve(size_t(sections.size()) + 1);
    for (const TMatSection &s : sections) {
        if (s.relativeProportion <= 0)
            result = SectionsMatrixProportionNotPositive;
        // The running sum is stored before the proportion is added, so proportions 1 and 3 give 0,
        // 1 and, after the loop, 4.
        matrix.YPositions.push_back(sum);
        sum += s.relativeProportion;
        if (s.layers.isEmpty()) {
            result = SectionsMatrixNoLayers;
            // The section still gets its row in Cells, made of gaps only, so that row and section
            // indices stay the same.
            continue;
        }
        double x = s.offset;
        InsertDepth(matrix.XPositions, x);
        bool allAir = true;
        for (const TMatLayer &l : s.layers) {
            x += l.Thickness;
            InsertDepth(matrix.XPositions, x);
            // A layer without a material does not count as air.
            if (!(l.material && l.material->IsAir()))
                allAir = false;
        }
        if (allAir)
            result = SectionsMatrixAllAir;
    }
    matrix.YPositions.push_back(sum);
    // Reached when no section has a layer; the answer is then SectionsMatrixAllAir and Cells stays
    // empty. It also keeps the unsigned size() - 1 below from wrapping round.
    if (matrix.XPositions.empty())
        return SectionsMatrixAllAir;
    const size_t cols = matrix.XPositions.size() - 1;
    matrix.Cells.assign(size_t(sections.size()), std::vector<TMatCell>(cols));
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const TMatSection &s = sections[i];
        // The left edge of an interval decides its layer. With one section of 0.1 + 0.2 and
        // another of a single 0.3, the axis is 0, 0.1, 0.3, and the single layer fills both
        // columns. A layer of zero thickness never ends beyond the edge and so gets no cell.
        for (size_t j = 0; j < cols; ++j) {
            const double xj = matrix.XPositions[j];
            double start = s.offset;
            for (qsizetype k = 0; k < s.layers.size(); ++k) {
                // Only the first layer can stop here, when the section's offset lies deeper than
                // this column; later layers start where the previous one ended, at or before xj.
                if (start > xj + DepthTolerance)
                    break; // a gap before this layer
                const double end = start + s.layers[k].Thickness;
                if (end > xj + DepthTolerance) {
                    matrix.Cells[size_t(i)][j] = {s.layers[k].material, int(k)};
                    break;
                }
                start = end;
            }
        }
    }
    return result;
}

// On unusable input or a zero sum, widths comes back empty. Widths are rounded one by one, so
// their sum can miss totalPixels: three equal shares of 100 pixels give 33 each.
void ProportionsToPixels(TAExtended &proportions, int totalPixels, int minPixels, TAInteger &widths)
{
    widths.clear();
    const size_t n = proportions.size();
    if (n == 0 || minPixels < 0 || totalPixels <= 0)
        return;
    double sum = 0;
    for (double p : proportions)
        sum += p;
    if (sum == 0)
        return;
    if (sum != 1)
        for (double &p : proportions)
            p /= sum;
    const double f = double(minPixels) / totalPixels;
    sum = 1;
    for (double &p : proportions)
        if (p < f) {
            // Collects what the raised shares gained, so the larger ones can be shrunk in return.
            // For 0.25 and 0.75 with 30 of 100 pixels as minimum, the first becomes 0.3, sum 1.05,
            // and the second 0.75 / 1.05, about 0.714.
            sum += f - p;
            p = f;
        }
    if (sum != 1)
        for (double &p : proportions)
            if (p > f)
                p /= sum;
    widths.assign(n, 0);
    std::vector<bool> fixed(n, false);
    double remainingShare = 1;
    int remainingTotal = totalPixels;
    for (size_t i = 0; i < n; ++i)
        if (minPixels > std::nearbyint(proportions[i] * totalPixels)) {
            // A share just above the minimum can drop below it in that division: 0.31 / 1.25 is
            // 0.248, or 25 pixels where 30 are asked. It is pinned, and its share and pixels leave
            // what the others divide.
            widths[i] = minPixels;
            fixed[i] = true;
            remainingShare -= proportions[i];
            remainingTotal -= minPixels;
        }
    for (size_t i = 0; i < n; ++i)
        if (!fixed[i])
            widths[i] = remainingShare != 0
                            ? int(std::nearbyint(proportions[i] / remainingShare * remainingTotal))
                            : 0;
}

// Gives one width fewer than positions: {0, 0.1, 0.3} becomes 0.1 and 0.2. Fewer than two
// positions enclose nothing and give an empty list.
TAExtended PositionsToWidths(const TAExtended &positions)
{
    TAExtended result;
    if (positions.size() < 2)
        return result;
    result.reserve(positions.size() - 1);
    for (size_t i = 1; i < positions.size(); ++i)
        result.push_back(positions[i] - positions[i - 1]);
    return result;
}

void ClearGraphicPositions(TGraphicPositions &positions)
{
    for (TGraphicsXPos &p : positions) {
        p.x.clear();
        p.layers.clear();
    }
    positions.clear();
}

bool SectionHasStronglyVentilatedAir(const TMatSection &section)
{
    for (const TMatLayer &l : section.layers)
        if (l.material && l.material->IsAir())
            return l.AirOption == TMatLayerAirOption::airStrongVentilExt;
    return false;
}
