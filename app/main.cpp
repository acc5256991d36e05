#include "app/ApplicationMain.h"

int main(int argc, char** argv) { return orvanta::kestrane::gui::app::_::applicationMain(argc, argv); }
