/*
 * Provides the interface texts through one host slot, with a fallback that returns every default
 * unchanged and reports language 0. The file filters ask the slot at each call, so they follow the
 * texts installed then.
 */
#include "common/AppTexts.h"

namespace
{

class TNeutralAppTexts final : public IAppTexts
{
  public:
    QString Translate(const QString &, const QString &Default) const override { return Default; }
    QString TranslateNM(const QString &, const QString &Default) const override { return Default; }
    int ActiveLang() const override { return 0; }
};

} // namespace

THostSlot<IAppTexts> &IAppTexts::Slot()
{
    return StaticHostSlot<IAppTexts, TNeutralAppTexts>();
}

IAppTexts &AppTexts()
{
    return IAppTexts::Slot().Get();
}

// With the fallback texts, AllFilesFilter gives "Tous les fichiers (*)".
QString FileTypeFilter(const QString &Ident, const QString &French, const QString &Patterns)
{
    return AppTexts().Translate(Ident, French) + QStringLiteral(" (") + Patterns + QLatin1Char(')');
}

QString AllFilesFilter()
{
    return FileTypeFilter(QStringLiteral("AllFiles"), QStringLiteral("Tous les fichiers"),
                          QStringLiteral("*"));
}
