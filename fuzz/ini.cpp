// Settings files (config.ini, shortcuts.ini): parsed, read through the
// settings and shortcut loaders, written and parsed again to the same text.
#include "model/settings/Settings.h"
#include "model/settings/Shortcuts.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "support/FuzzContext.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    K7Fuzz::TContext &context = K7Fuzz::TContext::Get();
    context.Reset();
    TIniFile ini;
    ini.LoadFromText(FromCp1252(K7Fuzz::Bytes(data, size)));
    // Each look-up walks the section: the first keys of the first sections
    // try the number parsing, so that a long input does not cost its
    // square.
    const QStringList sections = ini.Sections().mid(0, 16);
    for (const QString &section : sections) {
        const QStringList keys = ini.Keys(section).mid(0, 32);
        for (const QString &key : keys) {
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
    }
    TSettings settings;
    settings.LoadConfig(ini, context.FilePath(QStringLiteral("projects")));
    settings.LoadIdeChoices(ini);
    settings.LoadPanelColors(ini);
    // The shipped shortcuts are what the loader starts from: parsed once.
    static const TShortcuts defaults;
    TShortcuts shortcuts = defaults;
    shortcuts.LoadShortcuts(ini);
    const QString text = ini.ToText();
    TIniFile again;
    again.LoadFromText(text);
    if (again.ToText() != text) {
        std::fprintf(stderr, "written settings read back differently\n");
        std::abort();
    }
    return 0;
}
