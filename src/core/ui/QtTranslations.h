#pragma once

// Qt's own texts (the standard buttons of message boxes, the file dialogs)
// in the program's interface language, from the translations that Qt ships
// in its translations folder (Debian: qt6-translations-l10n); the file
// dialogs also name the type of the program's project files in it.

// Installs Qt's texts for the interface language Lang (0 French, 1 German,
// 2 English, 3 Italian) in place of those installed before; Qt's widgets
// take them at once. False when Qt has no texts for it (English needs none:
// Qt's own texts are English).
bool ApplyQtTranslations(int Lang);
