vireo-signature 1
key 46c1b1fb57eb7125
serial 1797875163
expires 2027-01-20T17:46:03Z
file be0d38a129584d547f0cc1c69ccc428f52f1d40a1987426aeea9afa744ebbf5a 96 vireo-indexes.idx
file e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 0 vireo-indexes-for-delete.idx
signature /Ax0bYMDxSpOhG73W5MzTLQ2WFmZR+WV53xNfpsG76po0jddFn6yfz8T8S1PmN3p2AVs3II0MHhxjEQMsUtsBQ==
