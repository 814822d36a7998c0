#pragma once

// The data modules the program body creates after its main window, in their
// fixed order: the central data module, the cost-element table, the LCA
// reference data (initialised with the program folder's "LCA/" and
// "predim/"). A module that cannot be created stops start-up with a message
// to the user instead of an unhandled error.

#include <QString>

#include <memory>

class TdmTormeli;
class TdmECCCbat;
class TdmLCA;

class TCoreModules
{
  public:
    TCoreModules();
    // Destroys the modules in the reverse order of their creation.
    ~TCoreModules();
    TCoreModules(const TCoreModules &) = delete;
    TCoreModules &operator=(const TCoreModules &) = delete;

    // Creates the modules over the folders installed with SetFolderPaths.
    // On a failure the message goes to the user (an error with OK), what was
    // created is destroyed again and the answer is false.
    bool Create();
    // The message of the last failure; empty after a success.
    QString ErrorMessage() const { return FErrorMessage; }

    TdmTormeli *Tormeli() const { return FTormeli.get(); }
    TdmECCCbat *ECCCbat() const { return FECCCbat.get(); }
    TdmLCA *LCA() const { return FLCA.get(); }

  private:
    void Destroy();

    std::unique_ptr<TdmTormeli> FTormeli;
    std::unique_ptr<TdmECCCbat> FECCCbat;
    std::unique_ptr<TdmLCA> FLCA;
    QString FErrorMessage;
};
