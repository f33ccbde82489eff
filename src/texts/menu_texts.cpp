/*
 * Fills the eight menu caption sections and holds one shared object of each. Each constructor
 * names its section and expands that section's table to register the entries, and the accessor
 * below it builds the object on the first call and returns the same one afterwards. The sections
 * do not depend on one another, so they can be first used in any order.
 */
#include "texts/menu_texts.h"

#include "core/param_texts.h"

namespace texts {

MenuSection::MenuSection() : TextSection(L"Menu") {
    // Some defaults hold a line break that their key lacks: TevraSettings gives "TEVRA" above
    // "Settings".
    R6600_TEXTS_MENU(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuSection& Menu() {
    static MenuSection section;
    return section;
}

MenuGlobalsSection::MenuGlobalsSection() : TextSection(L"MenuGlobals") {
    R6600_TEXTS_MENU_GLOBALS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuGlobalsSection& MenuGlobals() {
    static MenuGlobalsSection section;
    return section;
}

MenuSensorsSection::MenuSensorsSection() : TextSection(L"MenuSensors") {
    // Ac, Dc and TachoExternal are the LOCAL rows that need core/param_texts.h here.
    R6600_TEXTS_MENU_SENSORS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuSensorsSection& MenuSensors() {
    static MenuSensorsSection section;
    return section;
}

MenuProjectSection::MenuProjectSection() : TextSection(L"MenuProject") {
    R6600_TEXTS_MENU_PROJECT(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuProjectSection& MenuProject() {
    static MenuProjectSection section;
    return section;
}

MenuMeasSection::MenuMeasSection() : TextSection(L"MenuMeas") {
    // Copy and Delete also occur in MenuProject, but these are separate members with their own
    // text.
    R6600_TEXTS_MENU_MEAS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuMeasSection& MenuMeas() {
    static MenuMeasSection section;
    return section;
}

MenuAnalyzerSection::MenuAnalyzerSection() : TextSection(L"MenuAnalyzer") {
    R6600_TEXTS_MENU_ANALYZER(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuAnalyzerSection& MenuAnalyzer() {
    static MenuAnalyzerSection section;
    return section;
}

MenuBalancerSection::MenuBalancerSection() : TextSection(L"MenuBalancer") {
    R6600_TEXTS_MENU_BALANCER(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuBalancerSection& MenuBalancer() {
    static MenuBalancerSection section;
    return section;
}

MenuBalancerSettingsSection::MenuBalancerSettingsSection() : TextSection(L"MenuBalancerSettings") {
    R6600_TEXTS_MENU_BALANCER_SETTINGS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

MenuBalancerSettingsSection& MenuBalancerSettings() {
    static MenuBalancerSettingsSection section;
    return section;
}

}  // namespace texts
