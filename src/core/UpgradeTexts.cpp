/*
 * Looks up the wizard's texts in a constant table and picks the language of the answer. Lookups go
 * through Find; an ident without a row gives an empty text from French, but Text hands the ident
 * back, so a missing row stays visible. For a known ident, Text tries the English column first,
 * then the translation routine, then the French column. SelfTranslate changes the state behind
 * that choice, so texts fetched earlier keep their old language until they are asked for again.
 */
#include "core/UpgradeTexts.h"

namespace
{

// The pointers refer to string literals, so nothing here is allocated or freed. Idents are
// compared as Latin-1 and should stay plain ASCII, while both texts are decoded as UTF-8.
struct TRow {
    const char *Ident;
    const char *French;
    const char *English;
};

// clang-format off
const TRow kRows[] = {
    {"NoUpdateAvaible", "Vous avez déjà la dernière version disponible.", "You allready have the most up to date version."},
    {"NetworkFailure", "Une erreur est survenue lors de la connexion au serveur de mise à jour", "There was an error while connecting to the upgrade server"},
    {"ErrorWebserver", "Le serveur de mise à jour a répondue avec l'erreur:", "The update server respond with the error:"},
    {"ErrorNetwork", "votre système a raporté l'erreur réseau:", "Your system report a network error:"},
    {"NetworkFailureProxy", "Si vous êtes vraiment connecté à Internet, vous avez certainement un proxy ou un pare-feu empêchant ce logiciel d'accéder à Internet.", "If you are connected to Internet, you certainly have a proxy or a firewall preventing this software to access the Internet."},
    {"ContactYourNetAdmin", "Contactez votre gestionaire du réseau informatique.", "Please contact your network administrator."},
    {"NetworkProtocolAndPort", "Le protocole utilisé par cette connexion est le protocole HTTPS sur le port 443.", "The protocol used by this connection is HTTPS on port 443."},
    {"UpdateDisableBuild", "pas disponible, vous devez d'abord utilisé les mise à jour précédante", "you must use prior upgrade first"},
    {"UnableToUpgrade", "Impossible d'executer la mise à jour:", "Unable to execute upgrade:"},
    {"UnableToUpgrade2", "Impossible d'executer la mise à jour: quittez l'application et executez update.exe dans le dossier d'installation de l'application", "Unable to execute upgrade: please quit the application and execute update.exe located in the install folde of this application"},
    {"UpgradeConclusion", "Le programme va maintenant redémarrer afin d'effectuer la mise à jour.", "This application will now be restarted in order to be upgraded."},
    {"fmUpgrade_caption", "Mise à jour du logiciel", "Check for updates"},
    {"ckShowBeta", "Afficher les versions Béta", "Show beta version"},
    {"ckShowAllUpgrades", "Voir toute les mises à jour", "See all updates"},
    {"ProxyParams", "Paramètres proxy", "Proxy parameters"},
    {"meIntroUpgrade", "Cet écran vous permet de verifier l'existance d'une mise à jour de votre logiciel puis le cas échéantde la télécharger et de l'effectuer.\r\n\r\nNous vous recommendons de faire une copie de sécurité de la version actuel.", "with this form, you can check for new upgrades for your software. And then, if there are, download one.\r\n\r\nWe recommend you to make a backup of your current version."},
    {"reConclusion", "", ""},
    {"PageNOfN", "Page %d sur %d", "Page %d of %d"},
    {"NextStep", "Etape Suivante:", "Next stage:"},
    {"PreviousStep", "Etape précedente:", "Back stage:"},
    {"Back", "< &Précedante", "< &Back"},
    {"Cancel", "Annuler", "Cancel"},
    {"Finish", "&Terminer", "Close"},
    {"Help", "&Aide", "&Help"},
    {"Last", "&Dernière page", "&Last page"},
    {"Next", "&Suivante >", "&Next >"},
    {"Start", "&Première page", "&First page"},
    {"wpWelcomeUpgrade_caption", "Introduction", "Introduction"},
    {"wpWelcomeUpgrade_Htitle", "Mise à jour du logiciel", "Check for updates"},
    {"wpWelcomeUpgrade_Hsubtitle", "Veuillez lire avec attention cette introduction", "Please read this introduction attentively."},
    {"wpVerifUpgrade_caption", "Selection d'une mise à jour", "Select the update"},
    {"wpVerifUpgrade_Hsubtitle", "Selectionnez ci-dessous la mise à jour que vous voulez effectuer. Les mise à jour les plus récente comprennent les précédantes.", "Select here the update you want. The most recent updates contain the older versions"},
    {"wpVerifUpgrade_Htitle", "Recheche et choix des mise à jour", "Search and selection of an update"},
    {"wpFinishUpgrade_caption", "Fin de la mise à jour", "End of update"},
    {"wpFinishUpgrade_Htitle", "Fin de la mise à jour", "End of update"},
    {"wpFinishUpgrade_Hsubtitle", "Encore une fois, nous tenons a vous remercier pour l'utilisation de notre logiciel.", "Thanks again for using our software."},
    {"fmProxyParams_caption", "Paramètres du Proxy", "Proxy parameters"},
    {"Ok ", "&Ok", "&ok"},
    {"ProxyAuthentification", "Paramètres d'autorisation", "Authentification parameters"},
    {"ProxyServername", "Nom du serveur", "Server name"},
    {"ProxyPort", "Port du serveur", "Server port"},
    {"Username", "Identifiant", "Username"},
    {"Password", "Mot de passe", "Password"},
    // Texts of the verified download and its hand-off.
    {"UpgradeNoDigest", "Cette mise à jour n'a pas d'empreinte SHA-256 : elle ne peut pas être installée.", "This update has no SHA-256 digest: it cannot be installed."},
    {"UpgradeDigestMismatch", "Le fichier téléchargé ne correspond pas à son empreinte SHA-256 : il a été supprimé, rien n'a été modifié.", "The downloaded file does not match its SHA-256 digest: it was deleted, nothing was changed."},
    {"UpgradeSavedIn", "La mise à jour vérifiée est enregistrée dans « %s ». Fermez le programme avant de l'installer.", "The verified update is saved in \"%s\". Close the program before installing it."},
    {"OpenDownloadFolder", "Ouvrir le dossier", "Open the folder"},
    {"UpgradeBadEntries", "Entrées illisibles de l'index des mises à jour, ignorées : %s", "Unreadable entries of the updates index, ignored: %s"},
    {"NoServerConfigured", "Aucun serveur n'est configuré : réglage [Network] %s du fichier Varnok.opt.", "No server is configured: setting [Network] %s of the file Varnok.opt."},
    {"CreateUpgrade", "Créer MAJ", "Create update"},
};
// clang-format on

const TRow *Find(const QString &ident)
{
    // Compares exactly, case and spaces included, from the top down: if an ident stood in two
    // rows, the first would win and the second would never be reached.
    for (const TRow &row : kRows)
        if (ident == QLatin1String(row.Ident))
            return &row;
    return nullptr;
}

} // namespace

// Reads the column directly, whatever language is chosen and whatever routine is set, which is why
// it can be static.
QString TUpgradeTexts::French(const QString &ident)
{
    const TRow *row = Find(ident);
    return row != nullptr ? QString::fromUtf8(row->French) : QString();
}

QString TUpgradeTexts::Text(const QString &ident) const
{
    const TRow *row = Find(ident);
    // Answered before the language or the routine is looked at, so the routine is asked only about
    // idents the table holds.
    if (row == nullptr)
        return ident;
    // Tested before the routine: after SelfTranslate("en"), a routine that is still set is passed
    // over.
    if (FEnglish)
        return QString::fromUtf8(row->English);
    const QString french = QString::fromUtf8(row->French);
    // The test is needed because calling an empty std::function throws. The routine's answer is
    // returned as it comes, even when it is empty.
    return FTranslate ? FTranslate(ident, french) : french;
}

QString TUpgradeTexts::Text(const QString &ident, const QString &arg) const
{
    // The language is settled before arg goes in, so a translation has to keep the "%s"; without
    // it arg is silently lost.
    QString text = Text(ident);
    // Replaces each "%s" and does not scan arg again, so a "%s" inside arg stays. For
    // UpgradeBadEntries in English, "a.zip" gives "Unreadable entries of the updates index,
    // ignored: a.zip". A "%d", as in PageNOfN, is left for the caller to fill.
    text.replace(QLatin1String("%s"), arg);
    return text;
}

void TUpgradeTexts::SelfTranslate(const QString &lang)
{
    // The match is case-sensitive: "EN" or "en-US" leaves the language and LangText as they were.
    if (lang == QLatin1String("en")) {
        FEnglish = true;
        FLangText = lang;
    } else if (lang == QLatin1String("fr")) {
        FEnglish = false;
        // Dropped because Text would otherwise go on asking the routine instead of answering the
        // French column. SetTranslate must be called again to bring it back; the "en" branch keeps
        // it.
        FTranslate = {};
        FLangText = lang;
    }
}
