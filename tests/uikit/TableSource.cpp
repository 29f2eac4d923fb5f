/*
 * Ties the source's C++ methods to the data-source and delegate selectors, which is how the
 * table's messages reach them. A method's parameters follow the order of the colons in its
 * selector, the table first, so the two must change together.
 */
#include "TableFixture.h"

VM_DEFINE_CLASS(TableSource)

void TableSource::registerClass(rt::ClassBuilder<TableSource>& b)
{
    b.method<&TableSource::numberOfRows>("tableView:numberOfRowsInSection:");
    b.method<&TableSource::cellForRow>("tableView:cellForRowAtIndexPath:");
    b.method<&TableSource::heightForRow>("tableView:heightForRowAtIndexPath:");
    b.method<&TableSource::heightForHeader>("tableView:heightForHeaderInSection:");
    b.method<&TableSource::viewForHeader>("tableView:viewForHeaderInSection:");
    b.method<&TableSource::shouldHighlight>("tableView:shouldHighlightRowAtIndexPath:");
    b.method<&TableSource::didSelect>("tableView:didSelectRowAtIndexPath:");
    b.method<&TableSource::accessoryTapped>("tableView:accessoryButtonTappedForRowWithIndexPath:");
    b.method<&TableSource::commit>("tableView:commitEditingStyle:forRowAtIndexPath:");
}
