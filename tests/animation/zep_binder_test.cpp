// The binders over live buffers of their kinds: shapes, phase turning, units, and a save
// and load through the store that brings the values back into another live buffer.

#include "animation/zep_binder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "animation/zep_project.h"
#include "params/sensor_setup_block.h"
#include "support/test_support.h"
#include "zep_test_records.h"

namespace {

// Starts from the measurement item of a new project and changes its cell only when another type is
// wanted. For the project's own type the test therefore runs on the default cell as it stands.
r6600::ProjectItem measurement_of_type(r6600::DataType type) {
    zep::Project project;
    r6600::ProjectItem item = project.MeasurementItem();
    if (type != item.body.cell.typeParam.type)
        item.body.cell = zep_test::cell_of_type(type);
    return item;
}

TEST(ZepBinder, InvertTurnsPhasesIntoTheirRange) {
    zep::BinderAps binder(measurement_of_type(r6600::DataTypeAps));
    EXPECT_EQ(binder.PointCount(), 1u);
    EXPECT_EQ(binder.ReferenceValues(), nullptr);
    // Block 1 holds the phase in degrees. Invert turns it by 180 and brings it back into the range
    // above -180 up to and including 180: 30 + 180 = 210 becomes -150, and 0 becomes 180, not
    // -180.
    for (auto [in, out] :
         {std::pair{30.0, -150.0}, {-30.0, 150.0}, {0.0, 180.0}, {180.0, 0.0}, {-180.0, 0.0}}) {
        binder.BlockForWrite(1)[0] = in;
        binder.Invert();
        EXPECT_EQ(binder.Block(1)[0], out) << in;
    }
    EXPECT_EQ(binder.Block(2), nullptr);

    zep::BinderOrda orders(measurement_of_type(r6600::DataTypeOrders));
    EXPECT_EQ(orders.PointCount(), 11u);
    orders.BlockForWrite(1)[3] = 90.0;
    orders.Invert();
    EXPECT_EQ(orders.Block(1)[3], -90.0);
    EXPECT_EQ(orders.ReferenceValuesForWrite(), nullptr);

    zep::BinderFresp response(measurement_of_type(r6600::DataTypeFresp));
    ASSERT_GT(response.PointCount(), 1u);
    // A frequency response is inverted by changing the sign of blocks 0 and 1, not by turning an
    // angle. The zero becomes -0.0, which compares equal to 0.0, so only the sign bit shows the
    // change.
    response.BlockForWrite(0)[0] = 0.0;
    response.BlockForWrite(1)[1] = 2.5;
    response.BlockForWrite(2)[1] = 0.75;
    response.Invert();
    EXPECT_TRUE(std::signbit(response.Block(0)[0]));
    EXPECT_EQ(response.Block(1)[1], -2.5);
    EXPECT_EQ(response.Block(2)[1], 0.75);  // the coherence stays
}

TEST(ZepBinder, SensorsAndUnits) {
    zep::BinderFresp binder(measurement_of_type(r6600::DataTypeFresp));
    r6600::AcSensorSettings force;
    force.unit = r6600::kUnitMmPerS;
    force.sensitivity = 22.0f;
    binder.SetSensor(0, force);
    binder.SetSensor(1, r6600::AcSensorSettings());
    // No sensor was set at 5. Sensor falls back to the 22.0 set at 0, while SensorOrDefault
    // returns the shared default object itself, hence the comparison of addresses.
    EXPECT_EQ(binder.Sensor(5).sensitivity, 22.0f);
    EXPECT_EQ(&binder.SensorOrDefault(5), &r6600::default_ac_sensor_settings());
    // A frequency response has no unit of its own: the sensors decide.
    ASSERT_EQ(binder.Definition().GetUnitPtr(), nullptr);
    // The two sensors disagree here, so there is no common unit and an empty one comes back. Once
    // both have the same unit, that one is returned.
    EXPECT_TRUE(binder.CommonUnit() == r6600::Unit());
    binder.SetSensor(1, force);
    EXPECT_TRUE(binder.CommonUnit() == force.unit);
}

TEST(ZepBinder, StoredValuesComeBackIntoTheLiveBuffer) {
    test::TempDir dir;
    zep::Project project;
    project.Create(dir.Wide("P"));
    zep::BinderFresp live(project.MeasurementItem());
    live.Header().SetItemId(project.MeasurementItem().id);
    live.Header().SetDataLength(static_cast<int32_t>(live.PointCount()));
    // Blocks 0 and 1 differ from point to point, so a value read back at the wrong place would
    // show.
    for (uint32_t i = 0; i < live.PointCount(); ++i) {
        live.BlockForWrite(0)[i] = 1.0 + i;
        live.BlockForWrite(1)[i] = -0.5 * i;
        live.BlockForWrite(2)[i] = 0.9;
        live.ReferenceValuesForWrite()[i] = 2.0;
    }
    project.SaveRecord(2, live, live.ReferenceValues(), r6600::SensorSetupBlock());
    EXPECT_EQ(project.FindComponents(2).size(), 1u);

    zep::Project reopened;
    reopened.Open(dir.Wide("P"));
    zep::BinderFresp shown(reopened.MeasurementItem());
    // Cleared first, so the values checked below can only come from the record.
    shown.ClearValues();
    reopened.LoadRecord(2, shown);
    for (uint32_t i : {0u, 7u, shown.PointCount() - 1})
        EXPECT_EQ(shown.Block(1)[i], -0.5 * i) << i;
    // The test sets no direction on this binder; loading the record puts its direction into the
    // header.
    EXPECT_EQ(shown.Header().GetDirectionKey(), 2);
}

}  // namespace
