#pragma once
// Resource and control ids, shared by the C++ code and the resource script.

// Dialog results and the standard button ids (as windows.h defines them)
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

// The result of a page left with "< &Zurück"
#define WIZARD_BACK 10

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_WELCOME 102
#define IDD_TARGET_PATH 133
#define IDD_INSTALL_TYPE 136
#define IDD_DATASET_SELECT 137
#define IDD_COPY_PROGRESS 138
#define IDD_CONFIGURE_WAIT 139
#define IDD_FINISH 140

// Strings, icon, side picture
#define IDS_ABOUTBOX 101
#define IDS_BROWSE_TITLE 102
#define IDI_SETUP 102
#define IDB_SIDE_PICTURE 164
// The side picture drawn at twice its size, scaled down to the display's DPI above 96 DPI
#define IDB_SIDE_PICTURE_LARGE 165

// Controls
#define IDC_STATIC_NONE (-1)
#define IDC_PATH_LABEL 1006
#define IDC_BROWSE 1003
#define IDC_NEXT 1012
#define IDC_BACK 1013
#define IDC_TEXT1 1015
#define IDC_TEXT2 1016
#define IDC_TEXT3 1017
#define IDC_TEXT4 1018
#define IDC_TEXT5 1019
#define IDC_TARGET_GROUP 1021
#define IDC_COMPLETE 1026
#define IDC_CUSTOM 1027
#define IDC_DATASET_LIST 1028
#define IDC_REQUIRED 1030
#define IDC_AVAILABLE 1031
#define IDC_PROGRESS 1034
#define IDC_STATUS 1037
#define IDC_WAIT_TEXT 1038
#define IDC_README 1042
#define IDC_REGISTER_IN_PLACE 1044
#define IDC_INSTALL_TO_DISK 1045
#define IDC_DORV_NOTE 1046

// File-level facts of the executable
#define SETUP_VERSION_TEXT "1.0.0.0"
