#pragma once

// The application on a copy of the sample world VeDoriz, for tests of the editors inside it:
// the installation, the open world and its main window shown and active.

#include "app/App.h"
#include "app/AppFixture.h"
#include "app/MenuBar.h"
#include "platform/Windows.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/winMain.h"

#include <QAction>
#include <QFile>
#include <QtTest>

#include <memory>

namespace editortest {

struct SampleApp
{
    apptest::Installation inst;
    std::unique_ptr<App> app;
    winMain *main = nullptr;

    void start()
    {
        QFile sample(WENDREL_SOURCE_DIR "/data/worlds/VeDoriz.sql");
        QVERIFY(sample.open(QIODevice::ReadOnly));
        QVERIFY(inst.addWorld("VeDoriz", "BEGIN;\n" + QString::fromUtf8(sample.readAll()) + "\nCOMMIT;"));
        inst.writePrefs("VeDoriz");
        App::setCurrentUser("Tester");
        app = std::make_unique<App>();
        app->Open();
        main = app->mainWindow();
        QVERIFY(main);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
    }

    // Opens a window as the user would: "toolbar:CAPTION" or "menu:ITEM".
    void open(const QString &route) { QVERIFY(trigger(route)); }
    // The same, giving the window of that title, or nullptr when the route is not offered.
    QWidget *open(const QString &route, const QString &title)
    {
        return trigger(route) ? platform::findWindowByTitle(title) : nullptr;
    }

    // The world's database file.
    QString database() const { return inst.database("VeDoriz"); }

private:
    bool trigger(const QString &route)
    {
        if (route.startsWith("toolbar:")) {
            QAction *button = main->toolbar->button(route.mid(8));
            if (!button || !button->isEnabled())
                return false;
            button->trigger();
            return true;
        }
        return MenuBar::instance()->dispatch(route.mid(5));
    }
};

} // namespace editortest
