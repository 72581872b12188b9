#pragma once
// String resources 101 and 102 (UTF-8 here; the build turns them into Windows-1252).
#define STR_ABOUTBOX "Allgemeine Setup&infos..."
#define STR_BROWSE_TITLE "Bitte wählen Sie Ihren Installationsordner"
