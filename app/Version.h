#pragma once

// The version of every program of the project, stated once by the build (the CMake project
// version), as "1.0.0".
const char *ProgramVersion();
