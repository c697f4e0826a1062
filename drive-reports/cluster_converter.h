// The cluster converter: a cluster number to the first logical sector of that cluster,
// or a logical sector to the cluster that holds it, for a chosen drive's FAT layout.
#pragma once

namespace drive_reports {

// The job: drive, boot sector, the Cluster/Sector question, the number and the result.
// The clusters accepted are those that lie whole on the disk (at most 2147483647); the
// sectors accepted are the sectors of those clusters, so that a sector of a partial
// cluster at the disk's end is refused by the range check. A boot sector without sectors
// per cluster, or with a total_sectors of 0 or past 2^31, is refused as unusable.
void convert_cluster_sector();

}  // namespace drive_reports
