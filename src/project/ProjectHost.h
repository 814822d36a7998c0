#pragma once

// What the building project model needs of the application core above it.
//
// The project library never includes the core's headers: the core implements
// this interface and installs it at start-up with TScopedHost; tests install
// a fake. Every call goes through ProjectHost(), which answers a neutral
// built-in host (no project, default options, no user interface) while
// nothing is installed, so the model also works on its own. Texts, the
// active language and the clock come from common (AppTexts.h, Clock.h).

#include "common/AppTexts.h"
#include "common/HostSlot.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"

#include <QString>

class TPirdElem;
class TPirdProject;
class TMeteo;
class TMaterialList;
class TdmLCA;

class IProjectHost
{
  public:
    virtual ~IProjectHost() = default;
    static THostSlot<IProjectHost> &Slot();

    // The open project of the program; nullptr when there is none.
    virtual TPirdProject *CurrentProject() = 0;

    // Modes of the current project (the LCA facade of the core).
    virtual bool IsLCA() = 0;
    virtual bool IsBLD() = 0;
    virtual bool IsPHB() = 0;

    // Effective LCA settings of the current project: stored values the norm
    // does not allow are already corrected.
    virtual TLCANorm LCAGetCalcNorm() = 0;
    virtual TLCACalcVersion LCAGetCalcVersion() = 0;
    virtual TLCADataVersion LCAGetDataVersion() = 0;
    virtual TLCACalcOptions LCAGetCalcOptions() = 0;
    virtual int LCAGetLifespan() = 0;
    virtual double LCAGetSurfRef() = 0;

    // Program identity, written into project files.
    virtual QString ApplicationVersion() = 0; // "major.minor (build N)"
    virtual QString ApplicationExeName() = 0; // file name without folder

    // Options of the application.
    virtual TPirdCalcOptions DefaultCalcOptions() = 0;
    virtual TMeteo *GetDefaultMeteo() = 0;
    virtual void LoadAdresseBlock(const QString &optionsBlock, TAdresseBlock &address) = 0;
    virtual void SaveAdresseBlock(const QString &optionsBlock, const TAdresseBlock &address) = 0;

    // The user interface follows changes of the model.
    virtual void UpdateInspectorNode(TPirdElem *elem) = 0;
    virtual void EnableActions() = 0;

    // The shared data the elements look their library entries and LCA
    // datasets up in. Not pure, so hosts that need neither keep compiling.
    // The program's material list; nullptr while none is loaded (elements
    // then find no entry and yield zeros).
    virtual TMaterialList *MaterialList() { return nullptr; }
    // The LCA reference data; by default the program-wide dmLCA.
    virtual TdmLCA *LCAData();
};

// The installed host, or the neutral built-in one. Never nullptr.
IProjectHost &ProjectHost();
