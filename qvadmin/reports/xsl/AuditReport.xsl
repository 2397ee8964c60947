<?xml version="1.0" encoding="UTF-8"?>
<!-- The administrators' audit: the period, then one row per change, most recent first. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/AUDITS">
<html><head><meta charset="UTF-8"/><title>Audit Report</title><style>body{font-family:sans-serif;font-size:10pt;margin:12px}h1{font-size:14pt}h2{font-size:11pt;margin:14px 0 4px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}th{background:#e4e4e4}ul{margin:2px 0 8px 18px;padding:0}</style></head>
<body>
<h1>Audit Report</h1>
<xsl:for-each select="AUDIT">
<p>Period: <xsl:value-of select="User1/StartDate"/><xsl:text> </xsl:text><xsl:value-of select="User1/Delm"/><xsl:text> </xsl:text><xsl:value-of select="User1/EndDate"/></p>
<table><tr><th>Date</th><th>Time</th><th>Event</th><th>Item modified</th><th>Item affected</th><th>Case</th><th>User</th></tr>
<xsl:for-each select="User"><tr><td><xsl:value-of select="Date"/></td><td><xsl:value-of select="Time"/></td><td><xsl:value-of select="Event"/></td><td><xsl:value-of select="Itemmodified"/></td><td><xsl:value-of select="Itemaffected"/></td><td><xsl:value-of select="Casename"/></td><td><xsl:value-of select="Username"/></td></tr></xsl:for-each>
</table>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
