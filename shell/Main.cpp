// The program's main routine.
#include <QApplication>
#include <QMainWindow>

// Creates the application and one main window, then returns whatever the event loop returns when
// it ends.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Brelix DIR Azarod 4.2.5");
  QMainWindow window;
  window.setWindowTitle("Brelix DIR Azarod 4.2.5");
  window.show();
  return app.exec();
}
