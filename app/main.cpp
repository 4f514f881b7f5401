#include "app/game_components.h"
#include "platform/system/runner.h"

int main(int argc, char** argv) { return engine::RunFromCommandLine(argc, argv, RegisterGameComponents); }
