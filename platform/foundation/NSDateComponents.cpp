/*
 * Binds the getters and setters of the date parts to their message names and creates empty
 * instances. The values live in inline accessors of the class, so a new part needs a field, its
 * accessor pair and two registrations here.
 */
#include "NSDateComponents.h"

VM_DEFINE_CLASS(NSDateComponents)

void NSDateComponents::registerClass(rt::ClassBuilder<NSDateComponents>& b)
{
    b.method<&NSDateComponents::era>("era");
    b.method<&NSDateComponents::year>("year");
    b.method<&NSDateComponents::month>("month");
    b.method<&NSDateComponents::day>("day");
    b.method<&NSDateComponents::hour>("hour");
    b.method<&NSDateComponents::minute>("minute");
    b.method<&NSDateComponents::second>("second");
    b.method<&NSDateComponents::weekday>("weekday");
    b.method<&NSDateComponents::weekdayOrdinal>("weekdayOrdinal");
    b.method<&NSDateComponents::weekOfMonth>("weekOfMonth");
    b.method<&NSDateComponents::weekOfYear>("weekOfYear");
    b.method<&NSDateComponents::yearForWeekOfYear>("yearForWeekOfYear");
    // This name and weekOfYear read the same field, so after setWeek: with 12 both answer 12.
    b.method<&NSDateComponents::week>("week");
    b.method<&NSDateComponents::setEra>("setEra:");
    b.method<&NSDateComponents::setYear>("setYear:");
    b.method<&NSDateComponents::setMonth>("setMonth:");
    b.method<&NSDateComponents::setDay>("setDay:");
    b.method<&NSDateComponents::setHour>("setHour:");
    b.method<&NSDateComponents::setMinute>("setMinute:");
    b.method<&NSDateComponents::setSecond>("setSecond:");
    b.method<&NSDateComponents::setWeekday>("setWeekday:");
    b.method<&NSDateComponents::setWeekdayOrdinal>("setWeekdayOrdinal:");
    b.method<&NSDateComponents::setWeekOfMonth>("setWeekOfMonth:");
    b.method<&NSDateComponents::setWeekOfYear>("setWeekOfYear:");
    b.method<&NSDateComponents::setYearForWeekOfYear>("setYearForWeekOfYear:");
    // Writing through the older name replaces what setWeekOfYear: stored; the last call wins.
    b.method<&NSDateComponents::setWeek>("setWeek:");
}

Ref<NSDateComponents> NSDateComponents::create()
{
    // The new object has each part undefined until a setter runs.
    return makeRef<NSDateComponents>();
}
