/*
 * Does the arithmetic on impact records that the calculations share: adding, scaling and dividing
 * value by value for each indicator position, then the same for records made of several phases,
 * and finally the totals of a building. The phase functions build on the quadruple functions, and
 * the totals build on both. A total is a stored value and not worked out on reading, so
 * ComputeMatOutputTotal and ComputeOutputTotal have to run after the parts they sum are filled in.
 */
#include "meImpacts/LCAResults.h"

#include "meImpacts/LCANorms.h"

namespace
{

// Fills a fresh record, both end positions included, so a caller may assign the result to one of
// its own operands, as running sums do.
template <typename F> TLCAImpacts eachPos(F f)
{
    TLCAImpacts r;
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        r[p] = f(p);
    return r;
}

// Applies `f` to each of the five phases of records that have them.
template <typename Out, typename F> void forPhases(Out &out, F f)
{
    f(out.impManufacturing);
    f(out.impTransport);
    f(out.impReplacement);
    f(out.impElimination);
    f(out.impTotal);
}

bool isValidPos(TIndPos p)
{
    return p >= IndPosFirst && p <= IndPosLast;
}

} // namespace

// ---------------------------------------------------------------------------
// Impact quadruples

TLCAImpacts AddImpacts(const TLCAImpacts &a, const TLCAImpacts &b)
{
    return eachPos([&](TIndPos p) { return a[p] + b[p]; });
}

TLCAImpacts AddImpacts3(const TLCAImpacts &a, const TLCAImpacts &b, const TLCAImpacts &c)
{
    return eachPos([&](TIndPos p) { return a[p] + b[p] + c[p]; });
}

TLCAImpacts AddImpacts4(const TLCAImpacts &a, const TLCAImpacts &b, const TLCAImpacts &c,
                        const TLCAImpacts &d)
{
    return eachPos([&](TIndPos p) { return a[p] + b[p] + c[p] + d[p]; });
}

TLCAImpacts MultiplyImpacts(const TLCAImpacts &a, const TLCAImpacts &b)
{
    return eachPos([&](TIndPos p) { return a[p] * b[p]; });
}

TLCAImpacts ScaleImpacts(const TLCAImpacts &a, double factor)
{
    return eachPos([&](TIndPos p) { return factor * a[p]; });
}

TLCAImpacts DivideImpacts(const TLCAImpacts &a, double divisor)
{
    // Negated so that NaN is caught together with 0 and negative divisors. All of them give zeros
    // rather than infinite or sign-changed impacts.
    if (!(divisor > 0))
        return TLCAImpacts{};
    return eachPos([&](TIndPos p) { return a[p] / divisor; });
}

TLCAImpacts DivideImpactAt(const TLCAImpacts &a, TIndPos position, double divisor)
{
    TLCAImpacts r = a;
    // An unusable divisor or position leaves the copy as it was, unlike DivideImpacts, which
    // returns zeros.
    if (divisor > 0 && isValidPos(position))
        r[position] = a[position] / divisor;
    return r;
}

TLCAImpacts DivideImpactsByImpacts(const TLCAImpacts &a, const TLCAImpacts &b)
{
    // Tested position by position, so a 0 in b blanks only its own ratio: 6 / 3 gives 2 while 6 /
    // 0 beside it gives 0.
    return eachPos([&](TIndPos p) { return b[p] > 0 ? a[p] / b[p] : 0.0; });
}

bool SameImpacts(const TLCAImpacts &a, const TLCAImpacts &b)
{
    // The comparison is exact, so values that differ only by rounding count as different, and a
    // record holding NaN is not even the same as itself.
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p)
        if (!(a[p] == b[p]))
            return false;
    return true;
}

bool SameManufacturerImpacts(const TLCAManufacturerImpacts &a, const TLCAManufacturerImpacts &b)
{
    return SameImpacts(a.impManufacturing, b.impManufacturing) &&
           SameImpacts(a.impElimination, b.impElimination) && SameImpacts(a.impTotal, b.impTotal);
}

// ---------------------------------------------------------------------------
// Layer, section and element outputs

TLCAMatOutput AddMatOutputs(const TLCAMatOutput &a, const TLCAMatOutput &b)
{
    TLCAMatOutput r;
    // The first failure wins: the code of b is used only when a is lca_ok, so a running sum passed
    // as a keeps its earliest error.
    r.returnCode = a.returnCode != TLCAReturn::lca_ok ? a.returnCode : b.returnCode;
    r.impManufacturing = AddImpacts(a.impManufacturing, b.impManufacturing);
    r.impTransport = AddImpacts(a.impTransport, b.impTransport);
    r.impReplacement = AddImpacts(a.impReplacement, b.impReplacement);
    r.impElimination = AddImpacts(a.impElimination, b.impElimination);
    r.impTotal = AddImpacts(a.impTotal, b.impTotal);
    return r;
}

TLCAMatOutput ScaleMatOutput(const TLCAMatOutput &source, double factor)
{
    // Starting from a copy keeps the return code, which the scaling does not touch.
    TLCAMatOutput r = source;
    forPhases(r, [&](TLCAImpacts &i) { i = ScaleImpacts(i, factor); });
    return r;
}

TLCAMatOutput DivideMatOutput(const TLCAMatOutput &source, double divisor)
{
    TLCAMatOutput r; // lca_ok, all phases 0
    // A divisor of 0 leaves the zeros in place, and a negative one gives zeros too, through
    // DivideImpacts.
    if (divisor != 0) {
        r.impManufacturing = DivideImpacts(source.impManufacturing, divisor);
        r.impTransport = DivideImpacts(source.impTransport, divisor);
        r.impReplacement = DivideImpacts(source.impReplacement, divisor);
        r.impElimination = DivideImpacts(source.impElimination, divisor);
        r.impTotal = DivideImpacts(source.impTotal, divisor);
    }
    return r;
}

TLCAMatOutput DivideMatOutputAt(const TLCAMatOutput &source, TIndPos position, double divisor)
{
    TLCAMatOutput r = source;
    if (divisor != 0) {
        r.impManufacturing = DivideImpactAt(source.impManufacturing, position, divisor);
        r.impReplacement = DivideImpactAt(source.impReplacement, position, divisor);
        r.impElimination = DivideImpactAt(source.impElimination, position, divisor);
        r.impTotal = DivideImpactAt(source.impTotal, position, divisor);
    }
    return r;
}

void ClearPhasesIndicator(TLCAMatOutput &output, TIndPos position)
{
    if (!isValidPos(position))
        return;
    // forPhases includes impTotal, so the total is cleared with the phases and needs no
    // recalculation for this position.
    forPhases(output, [&](TLCAImpacts &i) { i[position] = 0; });
}

void ComputeMatOutputTotal(TLCAMatOutput &output, TLCANorm norm)
{
    TLCAImpacts total = AddImpacts3(output.impManufacturing, output.impReplacement, output.impElimination);
    // Flag 0 of the norm decides whether transport counts. The previous total is not read, so
    // repeated calls give the same result.
    if (LCANormFlags[norm][0])
        total = AddImpacts(total, output.impTransport);
    output.impTotal = total;
}

// ---------------------------------------------------------------------------
// Phases outputs

TLCAPhasesOutput AddPhasesOutputs(const TLCAPhasesOutput &a, const TLCAPhasesOutput &b)
{
    TLCAPhasesOutput r;
    r.impManufacturing = AddImpacts(a.impManufacturing, b.impManufacturing);
    r.impTransport = AddImpacts(a.impTransport, b.impTransport);
    r.impReplacement = AddImpacts(a.impReplacement, b.impReplacement);
    r.impElimination = AddImpacts(a.impElimination, b.impElimination);
    r.impTotal = AddImpacts(a.impTotal, b.impTotal);
    return r;
}

TLCAPhasesOutput AddPhasesOutputs4(const TLCAPhasesOutput &a, const TLCAPhasesOutput &b,
                                   const TLCAPhasesOutput &c, const TLCAPhasesOutput &d)
{
    TLCAPhasesOutput r;
    r.impManufacturing =
        AddImpacts4(a.impManufacturing, b.impManufacturing, c.impManufacturing, d.impManufacturing);
    r.impTransport = AddImpacts4(a.impTransport, b.impTransport, c.impTransport, d.impTransport);
    r.impReplacement = AddImpacts4(a.impReplacement, b.impReplacement, c.impReplacement, d.impReplacement);
    r.impElimination = AddImpacts4(a.impElimination, b.impElimination, c.impElimination, d.impElimination);
    r.impTotal = AddImpacts4(a.impTotal, b.impTotal, c.impTotal, d.impTotal);
    return r;
}

TLCAPhasesOutput ScalePhasesOutput(const TLCAPhasesOutput &source, double factor)
{
    TLCAPhasesOutput r = source;
    forPhases(r, [&](TLCAImpacts &i) { i = ScaleImpacts(i, factor); });
    return r;
}

TLCAPhasesOutput DividePhasesOutput(const TLCAPhasesOutput &source, double divisor)
{
    TLCAPhasesOutput r = source;
    // A divisor of 0 returns the source unchanged here, whereas DivideMatOutput returns zeros. A
    // negative divisor gives zeros in both.
    if (divisor != 0)
        forPhases(r, [&](TLCAImpacts &i) { i = DivideImpacts(i, divisor); });
    return r;
}

// ---------------------------------------------------------------------------
// Totals

void ComputeOutputTotal(TLCAOutput &output, TLCANorm norm, const TLCACalcOptions &options)
{
    const TLCANormFlags &flags = LCANormFlags[norm];
    // The sum starts afresh from the phases, which count under every norm, so a second call adds
    // nothing twice. The flags decide on the other parts.
    TLCAImpacts total = output.impPhases.impTotal;
    if (flags[2])
        total = AddImpacts(total, output.impEnergy.impTotal);
    if (flags[3])
        total = AddImpacts(total, output.impEquipment.impTotal);
    if (flags[5])
        total = AddImpacts(total, output.impPrepWork.impTotal);
    // cnLux has its own two switches, and either is enough to add all three quick estimates. The
    // other norms go by useQuickCalc.
    if (flags[12]) {
        const bool quick = norm == TLCANorm::cnLux
                               ? (options.LuxOpts.autoIntWall || options.LuxOpts.autoIntFloor)
                               : options.useQuickCalc;
        if (quick) {
            total = AddImpacts(total, output.impQuickInternalWalls.impTotal);
            total = AddImpacts(total, output.impQuickInternalFloors.impTotal);
            total = AddImpacts(total, output.impQuickZnhElements.impTotal);
        }
    }
    output.impTotal = total;
}

TLCAImpacts GetMaterialsTotal(const TLCAOutput &output)
{
    // Neither norm flags nor options are consulted here, so quick estimates count whenever the
    // record holds values for them.
    return AddImpacts4(output.impPhases.impTotal, output.impQuickInternalWalls.impTotal,
                       output.impQuickInternalFloors.impTotal, output.impQuickZnhElements.impTotal);
}

TLCAImpacts GetEmbodiedTotal(const TLCAOutput &output)
{
    // Leaves out energy, and unlike ComputeOutputTotal it adds equipment and preparatory work
    // whatever the norm.
    return AddImpacts3(GetMaterialsTotal(output), output.impEquipment.impTotal, output.impPrepWork.impTotal);
}

TLCAImpacts GetEnergiesTotal(const TLCAEnergies &energies)
{
    // Six uses are summed in two steps because the helpers take at most four records: three here,
    // then this sum with the other three.
    TLCAImpacts r = AddImpacts3(energies.heating.output, energies.dhw.output, energies.cooling.output);
    return AddImpacts4(r, energies.lighting.output, energies.ventilation.output, energies.equipment.output);
}

TLCAPhasesOutput GetEquipmentsTotal(const TLCAEquipments &equipments)
{
    TLCAPhasesOutput r;
    // The list holds pointers, so the equipment records are not copied. A new kind of equipment
    // has to be added here, or it will be missing from the total.
    for (const TLCAEquip *e :
         {&equipments.production, &equipments.distribution, &equipments.sanitary, &equipments.electrical,
          &equipments.ventilation, &equipments.pv, &equipments.stc})
        r = AddPhasesOutputs(r, e->output);
    return r;
}
