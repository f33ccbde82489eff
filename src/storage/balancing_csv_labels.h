#pragma once
// The row labels of the balancing CSV report, narrow texts in the order the balancing module
// passes them. The defaults are the module's English texts.

#include <string>

namespace r6600 {

struct BalancingCsvLabels {
    std::string plane = "plane";
    std::string point = "point";
    std::string name = "name";
    std::string date = "date and time";
    std::string planes = "planes";
    std::string balancingSpeed = "balancing speed";
    std::string operatingSpeed = "operating speed";
    std::string rotorMass = "rotor mass";
    std::string radius = "correction radius";
    std::string quality = "quality grade";
    std::string permissible = "permissible unbalance";
    std::string remove = "remove trial weight";
    std::string components = "components";
    std::string dynamicFactor = "df";  // the dynamic-factor rows use "df" of their own
    std::string initialRun = "initial run";
    std::string trialWeight = "trial weight";
    std::string trialRun = "trial run";
    std::string correctionRun = "correction run";
    std::string correctionWeight = "correction weight";
    std::string initialUnbalance = "initial unbalance and quality";
    std::string residualUnbalance = "residual unbalance and quality";
    std::string in = "in";
    std::string out = "out";
};

}  // namespace r6600
