#pragma once
// String resources 101 and 102 (UTF-8 here; the build turns them into Windows-1252).
#define STR_ABOUTBOX "Allgemeine Setup&infos..."
#define STR_BROWSE_TITLE "Bitte wählen Sie Ihren Installationsordner"

// The program and its version, as the About box, the log and --version name it.
#define STR_PROGRAM_VERSION "Setup, Version 1.0"
