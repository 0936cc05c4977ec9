#pragma once

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The program started as a pupil starts it, with these lines in its
// settings file, its window shown and its start screen closed.
inline void startWindow(app::Program &program, std::unique_ptr<app::MainWindow> &window, const QStringList &settings)
{
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), settings));
    window = app::startUp(program, QString());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->splash()->close();
}

} // namespace testsupport
