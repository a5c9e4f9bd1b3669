/*
 * Hands every argument after the program's name to norvemuMain and returns its status as the exit
 * code.
 */
#include "emulator/norvemu/Tool.h"

int main(int argc, char** argv) { return emu::norvemuMain(std::vector<std::string>(argv + 1, argv + argc)); }
