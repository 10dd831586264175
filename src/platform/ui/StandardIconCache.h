#pragma once

#include <QProxyStyle>
#include <map>
#include <utility>

// The application's style, remembering the standard icons it made. Qt's
// style makes a new icon each time a widget asks for one, reading its
// pictures again: every docking panel reads its title-bar buttons' and
// every layout pass of a panel's title asks again, which cost the start
// a tenth of its processor time. Icons are shared values: each is made
// once per reading direction and handed out after. Everything else is the
// style's own.
class TStandardIconCache : public QProxyStyle {
public:
    // Over the platform's default style.
    TStandardIconCache() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    mutable std::map<std::pair<int, int>, QIcon> FIcons;
};

// Installs the cache as the application's style; call before the first
// window.
void UseStandardIconCache();
