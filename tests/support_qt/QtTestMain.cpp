#include <QApplication>
#include <gtest/gtest.h>

// Window tests need one QApplication for the whole run; the offscreen platform is the default so
// that a run without a display works the same as one under CTest.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
