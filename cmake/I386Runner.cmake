# Some x86-64 kernels are built without 32-bit support and refuse to exec i386 binaries.
# Then every i386 program (tests, the tool itself) runs under qemu-i386 user emulation.
set(_probe_dir ${CMAKE_BINARY_DIR}/i386-probe)
file(MAKE_DIRECTORY ${_probe_dir})
file(WRITE ${_probe_dir}/probe.cpp "int main() { return 0; }\n")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -m32 ${_probe_dir}/probe.cpp -o ${_probe_dir}/probe
                RESULT_VARIABLE _probe_build OUTPUT_QUIET ERROR_QUIET)
if(NOT _probe_build EQUAL 0)
  message(FATAL_ERROR "The compiler cannot build i386 programs: run scripts/setup.sh")
endif()
execute_process(COMMAND ${_probe_dir}/probe RESULT_VARIABLE _probe_run OUTPUT_QUIET ERROR_QUIET)
set(NORVCLI_I386_LAUNCHER "")
# NORVCLI_FORCE_I386_LAUNCHER (e.g. qemu-i386) starts every i386 program through it even where
# they run natively: how the suite costs on a machine that needs the launcher can be measured here.
if(NORVCLI_FORCE_I386_LAUNCHER)
  set(NORVCLI_I386_LAUNCHER ${NORVCLI_FORCE_I386_LAUNCHER})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NORVCLI_FORCE_I386_LAUNCHER})
elseif(NOT _probe_run EQUAL 0)
  # The static build of qemu first: the dynamic one spends about a seventh of every start having
  # the host's loader relocate qemu itself and its libraries, and a suite starts thousands.
  find_program(QEMU_I386 NAMES qemu-i386-static qemu-i386 REQUIRED)
  set(NORVCLI_I386_LAUNCHER ${QEMU_I386})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386})
endif()
message(STATUS "i386 launcher: '${NORVCLI_I386_LAUNCHER}'")
# scripts/run.sh reads this to start the tool the same way.
file(WRITE ${CMAKE_BINARY_DIR}/i386-launcher "${NORVCLI_I386_LAUNCHER}")
