/*
 * Keeps a situation's own climate and envelope options and merges them with those of the project
 * that owns it. The stored options in Fcalcoptions hold the situation's part; calcoptions() copies
 * them and lays the project's station, norm and altitudes over the copy, so a change in the
 * project shows at the next call. In the project file a situation is a block that nests its
 * options and the elements bound to it. Reading creates those elements through the parent project,
 * so the situation needs its parent before it is read.
 */
#include "project/PirdGroup.h"

#include "common/StrUtils.h"
#include "materials/CalcOptionsIO.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/ProjectHost.h"

#include <utility>

namespace
{

// Null for a null element, a missing parent or a parent of another type; the callers below then go
// on without a project.
TPirdProject *projectOf(const TPirdElem *elem)
{
    return elem ? dynamic_cast<TPirdProject *>(elem->Parent()) : nullptr;
}

} // namespace

TPirdGroup::TPirdGroup(TPirdElem *aParent) : TPirdElem(aParent)
{
    Clear();
    // Set after Clear(), which empties the name.
    name = TranslateNM(QStringLiteral("NewGroup"), QStringLiteral("Nouvelle situation"));
}

TPirdGroup *TPirdGroup::CreateCopyOf(const TPirdGroup *source)
{
    if (!source)
        return new TPirdGroup(nullptr);
    auto *group = new TPirdGroup(source->Parent());
    group->name = source->name;
    // Takes the effective options, so the copy stores the project's station, norm and altitudes of
    // this moment, where the source may store others.
    group->Fcalcoptions = source->calcoptions();
    return group;
}

TPirdGroup::~TPirdGroup()
{
    Clear();
}

void TPirdGroup::Clear()
{
    const TPirdProject *project = projectOf(this);
    // Starts from the project's options when there is one, else from the host's defaults; the
    // loops below then force the flags a situation needs, whatever the origin had.
    Fcalcoptions = project ? project->calcoptions() : ProjectHost().DefaultCalcOptions();
    using O = TPirdcalcOptOpt;
    for (O o : {O::pirdOOpt_hideEnvType, O::pirdOOpt_lockNorm, O::pirdOOpt_lockMeteo,
                O::pirdOOpt_InternalOverridable, O::pirdOOpt_ExternalOverridable})
        Fcalcoptions.options.insert(o);
    for (O o : {O::pirdOOpt_hideEnvAgainst, O::pirdOOpt_InternalOverriden, O::pirdOOpt_ExternalOverriden})
        Fcalcoptions.options.remove(o);
    FModified = false;
    name.clear();
}

TPirdCalcOptions TPirdGroup::calcoptions() const
{
    // Works on a copy: the stored options stay untouched, and storedCalcoptions() can still show
    // what the merge hides.
    TPirdCalcOptions result = Fcalcoptions;
    const TPirdProject *project = projectOf(this);
    if (!project)
        return result;
    const TPirdCalcOptions &p = project->calcoptions();
    result.NormForCalc = p.NormForCalc;
    result.NormVersion = p.NormVersion;
    result.meteo = p.meteo;
    result.StationAltitude = p.StationAltitude;
    result.Humref = p.Humref;
    result.BldAltitude = p.BldAltitude;
    result.DefaultAltitude = p.DefaultAltitude;
    result.CorrectMeteoWithAlt = p.CorrectMeteoWithAlt;
    result.EnableCondensationCalc = p.EnableCondensationCalc;
    result.TeMetoMth = p.TeMetoMth;
    using O = TPirdcalcOptOpt;
    // Put back at each call, because setCalcoptions() and the file reader can store a set of flags
    // that lacks some of them.
    for (O o : {O::pirdOOpt_hideEnvType, O::pirdOOpt_lockNorm, O::pirdOOpt_lockMeteo,
                O::pirdOOpt_InternalOverridable, O::pirdOOpt_ExternalOverridable})
        result.options.insert(o);
    result.options.remove(O::pirdOOpt_hideEnvAgainst);
    return result;
}

bool TPirdGroup::IsReadyForCalculus(QString &message)
{
    message.clear();
    return true;
}

void TPirdGroup::WriteToProjectFile(TPirdFileWriter &file, const QString &indent)
{
    WriteBlockBegin(file, QStringLiteral("PIRDGROUP"), indent);
    const QString inner = indent + QStringLiteral("  ");
    WriteProjectKey(file, QStringLiteral("name"), name, inner, TPirdKeyRead::pkrUnescaped);
    QStringList options;
    // Writes the stored options, not the merged ones of calcoptions().
    WriteCalcOptionsBlock(options, Fcalcoptions, inner);
    for (const QString &line : options)
        file.WriteLine(line);
    if (TPirdProject *project = projectOf(this)) {
        // The project owns the element list, so the situation filters it for opaque elements that
        // selected it. They are written in list order, and reading adds them to the project in
        // that order.
        for (TPirdElem *elem : project->ElementsList())
            if (elem->elemtype() == TPirdElemType::eltPirdItem && elem->GetSelectedGroup() == this)
                elem->WriteToProjectFile(file, inner);
    }
    WriteBlockEnd(file, indent);
    FModified = false;
}

void TPirdGroup::ReadFromProjectFile(TPirdFileReader &file)
{
    // Only the key lines before the first nested block count.
    QStringList keys;
    bool keysApplied = false;
    // Runs once, at the first nested block or at the end of the block, whichever comes first. An
    // absent name key leaves the name as it was.
    const auto applyKeys = [&] {
        if (keysApplied)
            return;
        keysApplied = true;
        if (ProjectListHas(keys, QStringLiteral("name")))
            name = ProjectListText(keys, QStringLiteral("name"));
    };
    while (!file.Eof()) {
        const QString line = TrimWhite(file.ReadLine());
        if (IsBlockEnd(line))
            break;
        if (IsBlockBegin(line)) {
            applyKeys();
            const QString block = ProjectLineRest(line);
            if (block.compare(QStringLiteral("PirdCalcOptions"), Qt::CaseInsensitive) == 0) {
                QStringList list;
                ReadProjectBlock(file, list);
                // Not used further: calcoptions() takes the station from the project when there is
                // one.
                bool stationMissing = false;
                ReadCalcOptionsBlock(&list, stationMissing, Fcalcoptions);
                // The situation's own flags, but a "Valeurs spécifiques" tick
                // the file holds stays: dropping it would lose it at the next
                // save while its temperatures stay.
                using O = TPirdcalcOptOpt;
                TPirdcalcOptOpts flags{O::pirdOOpt_hideEnvType, O::pirdOOpt_lockNorm, O::pirdOOpt_lockMeteo};
                // A pair is kept whole or dropped whole. With a file that holds only the interior
                // tick, flags end as the three fixed ones plus InternalOverridable and
                // InternalOverriden; calcoptions() adds ExternalOverridable again.
                for (const auto &[overridable, overriden] :
                     {std::pair{O::pirdOOpt_InternalOverridable, O::pirdOOpt_InternalOverriden},
                      std::pair{O::pirdOOpt_ExternalOverridable, O::pirdOOpt_ExternalOverriden}})
                    if (Fcalcoptions.options.contains(overriden))
                        flags = flags + TPirdcalcOptOpts{overridable, overriden};
                Fcalcoptions.options = flags;
            } else if (block.compare(QStringLiteral("PirdItem"), Qt::CaseInsensitive) == 0) {
                TPirdProject *project = projectOf(this);
                TPirdElem *item = project ? project->AddItem(false) : nullptr;
                if (item) {
                    item->ReadFromProjectFile(file);
                    // Bound after reading, so that the element belongs to the situation whose
                    // block holds it.
                    item->SetSelectedGroup(this);
                } else {
                    // The block must be consumed even when no element can be made; otherwise its
                    // end line would be taken for the end of the situation.
                    SkipProjectBlock(file);
                }
            } else {
                SkipProjectBlock(file);
            }
            continue;
        }
        if (!keysApplied) {
            QString key, value;
            if (SplitNameValue(line, key, value))
                keys.append(key + QLatin1Char('=') + value);
        }
    }
    // Covers a situation without nested blocks, whose keys have not been applied yet.
    applyKeys();
    FModified = false;
}
