/*
 * Computes the impacts of operating energy, from vector to use to building. CalcEnergyLCA runs
 * CalcEnergyUseLCA for each of the six uses, which fills the use's own output and the matching
 * field of the result; the outputs are then summed into the total. Reference entries come from
 * dmLCA, which must be connected beforehand.
 */
#include "meImpacts/LCAEnergy.h"

#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAResults.h"
#include "meImpacts/dmLCA.h"

#include <exception>

void CalcEnergyUseLCA(TLCAEnergy &energy, int years, TLCAImpacts &total, double refArea)
{
    InitLCAImpacts(energy.output);
    InitLCAImpacts(total);
    try {
        for (TLCAEnergyVector &v : energy.vectors) {
            // A vector without a reference entry adds nothing, and the other vectors of the use
            // still count.
            if (!dmLCA || !dmLCA->GetInfos(v.input.guid, TLCAObjectType::LCAenergy, v.info,
                                           TLCATransportType::LCATransportNone))
                continue;
            const double amount =
                GetVectorEnergyFactor(energy.unity, v.info.ref, years, refArea, v.input.cover,
                                      v.input.efficiency, energy.consumption);
            v.output = ScaleImpacts(v.info.me_total, amount);
            energy.output = AddImpacts(energy.output, v.output);
        }
        total = energy.output;
    } catch (const std::exception &) {
        // A failure zeroes the whole use rather than leaving a partial sum. It stays inside this
        // use, so CalcEnergyLCA goes on with the others.
        InitLCAImpacts(energy.output);
        InitLCAImpacts(total);
    }
}

void CalcEnergyLCA(TLCAEnergies &energies, int lifeSpan, int years, TLCAEnergyOutput &result, double refArea)
{
    Q_UNUSED(lifeSpan);
    InitLCAEnergyOutput(result);
    try {
        CalcEnergyUseLCA(energies.heating, years, result.impHeating, refArea);
        CalcEnergyUseLCA(energies.dhw, years, result.impDHW, refArea);
        CalcEnergyUseLCA(energies.cooling, years, result.impCooling, refArea);
        CalcEnergyUseLCA(energies.lighting, years, result.impLighting, refArea);
        CalcEnergyUseLCA(energies.ventilation, years, result.impVentilation, refArea);
        CalcEnergyUseLCA(energies.equipment, years, result.impEquipment, refArea);
        // Reads the outputs just filled by the six calls, so it must come after them.
        TLCAImpacts sum = AddImpacts3(energies.heating.output, energies.dhw.output, energies.cooling.output);
        sum = AddImpacts4(sum, energies.lighting.output, energies.ventilation.output,
                          energies.equipment.output);
        result.impTotal = sum;
    } catch (const std::exception &) {
        InitLCAEnergyOutput(result);
    }
}
