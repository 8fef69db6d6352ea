// scripts/demo in a scratch tree with stand-ins for cmake and the installer: it checks for a display before
// anything else and builds the demo's target alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

const QString source_dir = RUVEX_SOURCE_DIR;

// The temporary stream is destroyed at the end of its statement, so the text is on disk and the
// file closed before the permissions change and before anything runs it. The owner's execute bit
// lets the file be called as a command.
void write_program(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString()) << text;
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

struct Script_run {
  int code = -1;
  QString out, err, cmake_calls;
};

// The script copied into a scratch tree; cmake records its arguments, and its build step makes a demo
// program that only says it started.
Script_run run_script(bool with_display) {
  // The directory is deleted when this function returns, so the output and the log are read into
  // Script_run before that.
  QTemporaryDir tree;
  QDir(tree.path()).mkpath("scripts");
  QDir(tree.path()).mkpath("bin");
  EXPECT_TRUE(QFile::copy(source_dir + "/scripts/demo", tree.filePath("scripts/demo")));
  write_program(tree.filePath("scripts/install-deps"), "echo install-deps ran\n");
  // Each call appends one line to cmake.log. Only a call whose first argument is --build makes the
  // demo program, relative to the current directory, so "demo started" in the output shows that
  // the build step came before the launch.
  write_program(tree.filePath("bin/cmake"),
                "#!/bin/sh\necho \"$*\" >> \"" + tree.filePath("cmake.log").toStdString() + "\"\n"
                "if [ \"$1\" = --build ]; then mkdir -p build/demo; printf '#!/bin/sh\\necho demo started\\n' "
                "> build/demo/ruvex_demo; chmod +x build/demo/ruvex_demo; fi\n");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Both variables go, so a desktop session on the machine running the tests cannot stand in for
  // the display that with_display controls.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  if (with_display) env.insert("DISPLAY", ":99");
  // The scratch bin comes first so that its cmake hides an installed one; the rest of PATH stays
  // for ordinary tools such as mkdir and chmod.
  env.insert("PATH", tree.filePath("bin") + ":" + env.value("PATH"));
  p.setProcessEnvironment(env);
  p.start("bash", {tree.filePath("scripts/demo")});
  EXPECT_TRUE(p.waitForFinished(30000));
  Script_run r;
  r.code = p.exitCode();
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  // With no cmake call there is no log, the open fails and cmake_calls stays empty, which is what
  // the test without a display looks for.
  QFile log(tree.filePath("cmake.log"));
  if (log.open(QIODevice::ReadOnly)) r.cmake_calls = QString::fromLocal8Bit(log.readAll());
  return r;
}

}  // namespace

TEST(StartScript, WithoutADisplayItStopsBeforeInstallingOrBuilding) {
  const Script_run r = run_script(false);
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("no display")) << r.err.toStdString();
  EXPECT_FALSE(r.out.contains("install-deps ran")) << r.out.toStdString();
  EXPECT_TRUE(r.cmake_calls.isEmpty()) << r.cmake_calls.toStdString();
}

TEST(StartScript, BuildsOnlyTheDemoTargetAndSaysSo) {
  const Script_run r = run_script(true);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.front().contains("ruvex_demo")) << "the first line says what is built: " << lines.front().toStdString();
  EXPECT_TRUE(r.out.contains("demo started"));
  const QStringList calls = r.cmake_calls.split('\n', Qt::SkipEmptyParts);
  // One call configures and one builds. The size is asserted because the lines below index both
  // entries.
  ASSERT_EQ(calls.size(), 2) << r.cmake_calls.toStdString();
  EXPECT_TRUE(calls[0].contains("-DRUVEX_BUILD_BENCH=OFF")) << calls[0].toStdString();
  EXPECT_TRUE(calls[1].startsWith("--build build --target ruvex_demo")) << calls[1].toStdString();
}
